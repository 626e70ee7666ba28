/*
 * Runs the profiler through whole frames and compares each closed sample tree, written out as
 * text, with the nesting it should have. The fixture creates the profiler and opens a frame before
 * each test, so a test body starts inside an open frame and ends it with CloseFrame. Frames draw
 * their samples from the fixture's stores, whose pool a test can exhaust or count.
 */
#include "Runtime/Profiler/Profiler.h"

#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using testing::ElementsAre;

constexpr ProfilerSampleInfo kFrame{"Frame"};

/// Like "Frame(B A(C))". Checks on the way that no sample is shorter than its children.
std::string Describe(const ProfilerSample* sample)
{
    std::string children;
    uint64_t childTime = 0;
    for (const ProfilerSample* child = sample->firstChild; child; child = child->nextSibling) {
        children += (children.empty() ? "" : " ") + Describe(child);
        childTime += child->time;
    }
    EXPECT_GE(sample->time, childTime) << sample->info->name;
    return sample->info->name + (children.empty() ? "" : '(' + children + ')');
}

class Profiling : public testing::Test {
protected:
    Profiling()
    {
        CreateProfiler();
        OpenFrame();
    }
    // This body runs before the members are destroyed, so the profiler goes while the stores it
    // was given still exist.
    ~Profiling() override { DestroyProfiler(); }

    void OpenFrame() { GetProfiler()->OpenFrame(m_Stores, kFrame); }
    static std::string CloseFrame() { return Describe(GetProfiler()->CloseFrame()); }

    // Growing is switched off first, since the loop ends only when an allocation fails. The
    // samples are not given back, so the pool stays empty afterwards.
    size_t TakeAllFreeSamples()
    {
        m_Stores.samplePool.SetAllowGrowing(false);
        size_t count = 0;
        while (m_Stores.samplePool.AllocateElement())
            ++count;
        return count;
    }

    ProfilerStores m_Stores;
    LogCapture m_Log;
};

TEST_F(Profiling, BuildsATreeOfTheMainThreadsSamples)
{
    {
        VORNA_PROFILE("Camera.Render", Render);
        // Joined while Camera.Render is still open, yet absent from the expected tree: another
        // thread's samples do not mix with these.
        std::thread([] { VORNA_PROFILE("Loading.ReadObject", Loading); }).join();
        VORNA_PROFILE("Culling", Render);
    }
    GetProfiler()->BeginSampleByName(std::string("Left open"));
    // Siblings come newest first, so the sample begun last stands before Camera.Render. CloseFrame
    // also has to end the one left open.
    EXPECT_EQ(CloseFrame(), "Frame(Left open Camera.Render(Culling))");

    {
        // Begins with no frame open and ends inside the next one. That stray end must neither add
        // a sample nor count as unbalanced.
        VORNA_PROFILE("Begun between frames", Other);
        OpenFrame();
    }
    EXPECT_EQ(CloseFrame(), "Frame");
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

TEST_F(Profiling, StopsForTheFrameWhenUnbalanced)
{
    ProfilerEndSample();
    ProfilerEndSample();
    GetProfiler()->BeginSampleByName("Ignored");
    EXPECT_EQ(CloseFrame(), "Frame");
    EXPECT_THAT(m_Log.GetMessages(), ElementsAre("Profile Begin / End block is not balanced."));
    OpenFrame();
    EXPECT_TRUE(Profiler::IsActive());
}

TEST_F(Profiling, AsksForMemoryBeforeItGivesUp)
{
    // Static, so that the callback below can use it without a capture.
    static ProfilerSample* oldFrame;
    oldFrame = GetProfiler()->CloseFrame();
    OpenFrame();
    TakeAllFreeSamples();
    // Frees the one sample of the old frame. The exchange leaves null behind, so a second call has
    // nothing more to give.
    m_Stores.outOfMemoryCallback = [](ProfilerStores& stores) { stores.FreeSampleTree(std::exchange(oldFrame, {})); };
    {
        VORNA_PROFILE("Fits", Other);
        VORNA_PROFILE("Does not", Other);
        VORNA_PROFILE("Not tried", Other);
    }
    EXPECT_EQ(CloseFrame(), "Frame(Fits)");
    EXPECT_THAT(m_Log.GetMessages(), ElementsAre("Out of memory."));
}

TEST_F(Profiling, NamesAScriptMethodOnce)
{
    const char methods[3] = {};
    const auto name = [](ProfiledMethod method, std::string_view owner) -> std::string {
        return GetProfiler()
            ->GetMethodSampleInfo(method, "E", "MoveNext", owner, ProfilerSampleKind::InvokedMethod)
            .name;
    };
    EXPECT_EQ(name(&methods[0], ""), "E.MoveNext()");
    EXPECT_EQ(name(&methods[1], "B"), "Coroutine B: E.MoveNext()");
    // The name made at the first request stays, so owner C changes nothing.
    EXPECT_EQ(name(&methods[1], "C"), "Coroutine B: E.MoveNext()");
    // The full name would have 10 + 600 + 14 = 624 characters; it is cut to 511.
    EXPECT_EQ(name(&methods[2], std::string(600, 'B')).size(), 511u);

    GetProfiler()->ForgetMethods();
    EXPECT_EQ(GetProfiler()->FindMethodSampleInfo(&methods[0]), nullptr);
}

TEST_F(Profiling, MeasuresItselfWithoutATrace)
{
    const ProfilerProbe probe{.enterHook = [](ProfiledMethod) { ProfilerBeginSample(kFrame); },
                              .leaveHook = [](ProfiledMethod) { ProfilerEndSample(); }};
    GetProfiler()->CalculateOverhead(&probe);
    EXPECT_GT(GetProfiler()->GetOverhead().hookOverhead, 0u);
    GetProfiler()->BeginSampleByName("After");
    EXPECT_EQ(CloseFrame(), "Frame(After)");
    // The two samples missing are Frame and After, so the measurement has returned all of its own.
    EXPECT_EQ(TakeAllFreeSamples(),
              m_Stores.samplePool.GetElementsPerBlock() * m_Stores.samplePool.GetBlockCount() - 2);
}

} // namespace
} // namespace Vorna
