/*
 * Tests the profiler's history in two ways. Live tests run turns of the player loop through
 * RunFrame and take samples with the global profiler; the others build trees with
 * ProfilerFrameBuilder and hand them to RecordFrame, or straight to the merging and compensating
 * steps. A live frame is closed at the end of its turn but enters the list only when the next
 * profiled turn opens, so these tests run one turn more than they look at. Trees that never reach
 * the history are freed by the test itself.
 */
#include "Runtime/Diagnostics/ProfilerHistory.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Diagnostics/ProfilerLog.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Runtime/Diagnostics/ProfilerFrameBuilder.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

// Samples point at these records, and some checks compare the addresses, so the records live as
// long as the program.
constexpr ProfilerSampleInfo kSubmit{"Mesh.SubmitVBO", ProfilerGroup::Render};
constexpr ProfilerSampleInfo kInvoked{"Enemy.Update()", ProfilerGroup::Scripts, ProfilerSampleKind::InvokedMethod};
constexpr ProfilerSampleInfo kNamed{"Pathing", ProfilerGroup::Scripts};
constexpr ProfilerSampleInfo kHooked{"Enemy.Think()", ProfilerGroup::Scripts, ProfilerSampleKind::HookedMethod};
constexpr ProfilerSampleInfo kHookedChild{"Enemy.Look()", ProfilerGroup::Scripts, ProfilerSampleKind::HookedMethod};
constexpr ProfilerSampleInfo kListen{"Enemy.Listen()", ProfilerGroup::Scripts, ProfilerSampleKind::HookedMethod};
constexpr ProfilerSampleInfo kSmell{"Enemy.Smell()", ProfilerGroup::Scripts, ProfilerSampleKind::HookedMethod};

/// "Mesh.SubmitVBO*2(Shader.SetPass)": names with their calls and children, in list order.
std::string Describe(const ProfilerSample& sample)
{
    // Recurses once per level, which suits the small trees here. The test with half a million
    // nested samples walks its chain in a loop instead.
    std::string text = sample.info->name;
    if (sample.calls != 1)
        text += "*" + std::to_string(sample.calls);
    std::string children;
    for (const ProfilerSample* child = sample.firstChild; child; child = child->nextSibling)
        children += (children.empty() ? "" : " ") + Describe(*child);
    return children.empty() ? text : text + "(" + children + ")";
}

std::vector<int> GetFrameIndices(const ProfilerHistory& history)
{
    std::vector<int> indices;
    for (const ProfilerFrame* frame : history.GetFrames())
        indices.push_back(frame->frameIndex);
    return indices;
}

class ProfilerHistoryTest : public testing::Test {
protected:
    // Member initializers run before this body, so the history is made before the profiler. The
    // destructor drops the history first, while the profiler still exists.
    ProfilerHistoryTest() { CreateProfiler(); }
    ~ProfilerHistoryTest() override
    {
        history.reset();
        DestroyProfiler();
    }

    /// One turn of the player loop, which profiles when the flags say so at its start.
    void RunFrame(const std::function<void()>& work = [] {})
    {
        // Read once, because the work may switch recording on or off. A turn that was opened is
        // then closed even if disabled midway, and one that was not opened is never closed.
        const bool isProfiled = HasAny(GetProfiler()->GetFlags(), ProfilerFlags::RecordFrames);
        if (isProfiled) {
            history->MarkFrameStart();
            history->BeginFrame();
        }
        work();
        if (isProfiled) {
            history->MarkFrameEnd();
            history->CollectFrameStatistics();
        }
    }

    std::unique_ptr<ProfilerHistory> history = std::make_unique<ProfilerHistory>();
};

TEST_F(ProfilerHistoryTest, RecordsFromTheFrameAfterEnablingAndProcessesEachFrameWhenTheNextOpens)
{
    const auto submitTwice = [] {
        for (int i = 0; i < 2; ++i) {
            ProfilerBeginSample(kSubmit);
            ProfilerEndSample();
        }
    };
    // Recording is switched on inside the turn, after the flags were read, so this turn leaves no
    // frame.
    RunFrame([&] { history->SetEnabled(true); });
    EXPECT_EQ(ToUnderlying(GetProfiler()->GetFlags()), 9);
    EXPECT_TRUE(history->IsEnabled());

    RunFrame(submitTwice);
    EXPECT_THAT(history->GetFrames(), testing::IsEmpty());
    // Opening this turn brings the previous frame, number 0, into the list.
    RunFrame();
    ASSERT_THAT(GetFrameIndices(*history), ElementsAre(0));
    const ProfilerFrame& frame = *history->FindFrame(-1);
    EXPECT_EQ(Describe(*frame.root), "Frame(Overhead Mesh.SubmitVBO*2)");
    EXPECT_GT(frame.workingSet, 0);
    // The first child is "Overhead", so its sibling is the merged submit sample.
    EXPECT_GE(frame.root->time, frame.root->firstChild->nextSibling->time);

    // The turn starts with recording on, so it still opens, which processes frame 1, and closes
    // frame 2. The next turn is not profiled, so frame 2 stays out of the list.
    RunFrame([&] { history->SetEnabled(false); });
    EXPECT_EQ(ToUnderlying(GetProfiler()->GetFlags()), 0);
    EXPECT_FALSE(history->IsEnabled());
    RunFrame();
    EXPECT_THAT(GetFrameIndices(*history), ElementsAre(0, 1)) << "the last frame waits for one to open";
}

TEST_F(ProfilerHistoryTest, DiscardsAFrameWhoseSamplesWereUnbalanced)
{
    const LogCapture log;
    // Enabled outside a turn, so the very first turn is recorded.
    history->SetEnabled(true);
    // An end without a begin spoils frame 0. Its number is used up all the same, and the first
    // frame kept is 1.
    RunFrame([] { ProfilerEndSample(); });
    RunFrame();
    RunFrame();
    EXPECT_THAT(GetFrameIndices(*history), ElementsAre(1));
    EXPECT_THAT(log.GetMessages(), ElementsAre(testing::HasSubstr("Profile Begin / End block is not balanced.")));
}

TEST_F(ProfilerHistoryTest, KeepsTheLatestFramesButNeverTheSelectedOneAway)
{
    history->SetEnabled(true);
    history->SetSelectedFrame(0);
    // The last of these frames is still waiting at the end, so two more than the maximum were
    // processed. Frame 0 is selected and stays, so 1 and 2 go in its place: the list reads 0, 3, 4
    // and on to the maximum plus 1.
    for (int i = 0; i < ProfilerHistory::kMaximumFrames + 3; ++i)
        RunFrame();
    const std::vector<int> indices = GetFrameIndices(*history);
    ASSERT_EQ(indices.size(), size_t(ProfilerHistory::kMaximumFrames));
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 3);
    EXPECT_EQ(indices.back(), ProfilerHistory::kMaximumFrames + 1);
}

TEST_F(ProfilerHistoryTest, FindsFramesOnceOthersWereDropped)
{
    for (const int frameIndex : {0, 5, 6}) {
        ProfilerFrameBuilder builder(*history, frameIndex);
        builder.GetRoot().time = 1000;
        history->RecordFrame(builder.Take());
    }
    // Frames are found by their number and not by their place: 4 falls in the gap between 0 and 5,
    // and finds nothing. Asking for -1 gives the latest frame, while other negative numbers find
    // none. An expected -1 stands for a null result.
    const std::pair<int, int> cases[] = {{-1, 6}, {6, 6}, {5, 5}, {0, 0}, {4, -1}, {7, -1}, {-5, -1}};
    for (const auto& [asked, found] : cases) {
        const ProfilerFrame* frame = history->FindFrame(asked);
        EXPECT_EQ(frame ? frame->frameIndex : -1, found) << asked;
    }
}

TEST_F(ProfilerHistoryTest, MergesEachSampleIntoTheFirstSiblingOfItsNameWhateverItsRecord)
{
    // Another line that samples under the same name has a record of its own.
    constexpr ProfilerSampleInfo kSubmitElsewhere{"Mesh.SubmitVBO", ProfilerGroup::Render};
    constexpr ProfilerSampleInfo kSetPass{"Shader.SetPass", ProfilerGroup::Render};
    constexpr ProfilerSampleInfo kRaycast{"Physics.Raycast", ProfilerGroup::Physics};
    ProfilerFrameBuilder builder(*history);
    ProfilerSample& root = builder.GetRoot();
    // Added last to first: in list order the frame holds Submit, Update, Submit (elsewhere), Update, Submit.
    builder.Add(builder.Add(root, kSubmit, 40), kRaycast, 4);
    builder.Add(root, kInvoked, 200);
    // Has the same name as kSubmit but another address, so a merge that compared records would
    // leave it apart.
    ProfilerSample& elsewhere = builder.Add(root, kSubmitElsewhere, 20);
    builder.Add(elsewhere, kRaycast, 3);
    builder.Add(elsewhere, kSetPass, 2);
    builder.Add(root, kInvoked, 100);
    ProfilerSample& first = builder.Add(root, kSubmit, 10);
    builder.Add(first, kSetPass, 1);

    MergeProfilerSamples(history->GetStores(), root);
    // The later samples' children go in front of the first's, and are merged in turn.
    EXPECT_EQ(Describe(root), "Frame(Mesh.SubmitVBO*3(Physics.Raycast*2 Shader.SetPass*2) Enemy.Update()*2)");
    // The first sample of a name stays in place and takes in the later ones, so this reference is
    // still good after the merge.
    EXPECT_EQ(root.firstChild, &first);
    // 10 + 20 + 40 from the three submits. Below it, the raycasts add up to 4 + 3 and the passes
    // to 2 + 1; beside it, the updates to 100 + 200.
    EXPECT_EQ(first.time, 70u);
    EXPECT_EQ(first.firstChild->time, 7u);
    EXPECT_EQ(first.firstChild->nextSibling->time, 3u);
    EXPECT_EQ(first.nextSibling->time, 300u);
    // The frame that Take returns lives to the end of this statement, long enough for its root to
    // be freed.
    history->GetStores().FreeSampleTree(builder.Take()->root);
}

// A sample goes only if it is short, hooked, without memory of its own and under a hooked parent.
// Each survivor here lacks one of these.
TEST_F(ProfilerHistoryTest, PrunesShortHookedCallsUnderHookedOnes)
{
    ProfilerFrameBuilder builder(*history);
    ProfilerSample& root = builder.GetRoot();
    ProfilerSample& hooked = builder.Add(root, kHooked, 10'000);
    // One tick below the 300 of the next sample, which stays; this is the only sample pruned.
    builder.Add(hooked, kHookedChild, 299);
    builder.Add(hooked, kListen, 300);
    // Far shorter than the pruned one, but it allocated memory, and that keeps it.
    builder.Add(hooked, kSmell, 5).memory = 16;
    // Short as well, but its parent is the frame, as the parent of the next one is an invoked
    // method; neither parent is hooked.
    builder.Add(root, kHookedChild, 100);
    builder.Add(builder.Add(root, kInvoked, 400), kHookedChild, 5);

    MergeProfilerSamples(history->GetStores(), root);
    EXPECT_EQ(Describe(root),
              "Frame(Enemy.Update()(Enemy.Look()) Enemy.Look() Enemy.Think()(Enemy.Smell() Enemy.Listen()))");
    history->GetStores().FreeSampleTree(builder.Take()->root);
}

TEST_F(ProfilerHistoryTest, CompensationTakesEachSamplesOverheadOutOfItsAncestors)
{
    /// A sample under the frame, or under the one at `parent` in the list; its time before and after compensation.
    struct Sample {
        // Refers to an earlier row, since a sample can only be added under one that already
        // exists.
        int parent;
        const ProfilerSampleInfo& info;
        uint64_t time;
        uint64_t compensated;
        const char* why = "";
    };
    struct Case {
        const char* what;
        ProfilerOverhead overhead;
        uint64_t frameTime;
        uint64_t compensatedFrameTime;
        std::vector<Sample> samples;
    };
    constexpr int kFrame = -1;
    // In the first case, Update loses its child's pair of 20 and its own timer reading of 10: 1000
    // - 30 = 970. The hooked parent loses its child's hook of 40, its own reading and an empty
    // call of 5: 100 - 55 = 45. The frame loses 50 + 20 for the first branch and 2 * 40 for the
    // hooks. In the second case, sample 3 drops by two pairs to 360, is raised to its child's 370,
    // and ends at 360 after its own reading.
    const Case cases[] = {
        {"each kind's overhead out of its ancestors",
         {.hookOverhead = 40,
          .methodSampleOverhead = 50,
          .samplePairOverhead = 20,
          .timerReadOverhead = 10,
          .emptyCallOverhead = 5},
         2000,
         2000 - 70 - 80,
         {{kFrame, kInvoked, 1000, 970}, {0, kNamed, 300, 290}, {kFrame, kHooked, 100, 45}, {2, kHookedChild, 50, 35}}},
        // In list order: Frame(Update(Pathing(Pathing(Pathing)) Pathing) Pathing).
        {"each level's overhead up a tree of mixed depth",
         {.methodSampleOverhead = 50, .samplePairOverhead = 20, .timerReadOverhead = 10},
         5000,
         5000 - 50 - 5 * 20,
         {{kFrame, kNamed, 300, 290},
          {kFrame, kInvoked, 2000, 2000 - 80 - 10},
          {1, kNamed, 200, 190},
          {1, kNamed, 400, 360, "no shorter than its child before its own reading comes off"},
          {3, kNamed, 400, 370},
          {4, kNamed, 100, 90}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ProfilerFrameBuilder builder(*history);
        ProfilerSample& root = builder.GetRoot();
        root.time = test.frameTime;
        std::vector<ProfilerSample*> added;
        for (const Sample& sample : test.samples)
            added.push_back(
                &builder.Add(sample.parent == kFrame ? root : *added[sample.parent], sample.info, sample.time));

        CompensateProfilerOverhead(root, test.overhead);
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_EQ(added[i]->time, test.samples[i].compensated) << "sample " << i << " " << test.samples[i].why;
        EXPECT_EQ(root.time, test.compensatedFrameTime);
        history->GetStores().FreeSampleTree(builder.Take()->root);
    }
}

// A step that recursed once per level could run out of stack at this depth. Unlike a surplus end,
// samples left open do not get the frame discarded.
TEST_F(ProfilerHistoryTest, ProcessesAndShowsAFrameOfSamplesThatNeverEnded)
{
    // Each sample that a script begins and never ends holds the next.
    constexpr int kDepth = 500'000;
    history->SetEnabled(true);
    RunFrame([] {
        for (int i = 0; i < kDepth; ++i)
            ProfilerBeginSample(i % 2 == 0 ? kSubmit : kNamed);
    });
    RunFrame();
    const ProfilerFrame& frame = *history->FindFrame(-1);
    ASSERT_STREQ(frame.root->firstChild->info->name, "Overhead");
    int depth = 0;
    // Starts behind "Overhead" and goes down only. Every sample has to be the single child of the
    // one above, with its own record, in the order the script began them.
    for (const ProfilerSample* sample = frame.root->firstChild->nextSibling; sample; sample = sample->firstChild) {
        ASSERT_EQ(sample->info, depth % 2 == 0 ? &kSubmit : &kNamed) << depth;
        ASSERT_EQ(sample->nextSibling, nullptr) << depth;
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);

    ProfilerProperty view(*history);
    ASSERT_TRUE(view.SetFrame(frame.frameIndex));
    int rows = 0;
    int deepestRow = 0;
    for (; view.Next(true); ++rows)
        deepestRow = std::max(deepestRow, view.GetDepth());
    // One row for each nested sample and one for "Overhead". The frame itself is no row, and its
    // children are at depth 1, so the deepest row is at kDepth.
    EXPECT_EQ(rows, kDepth + 1);
    EXPECT_EQ(deepestRow, kDepth);
}

TEST_F(ProfilerHistoryTest, ChoosesTheSelectedSampleByItsPath)
{
    // Each part of the path is just the start of a name: "Enemy" leads to "Enemy.Update()" and
    // "Path" to "Pathing" below it.
    history->SetSelectedPath("Enemy/Path");
    ProfilerFrameBuilder builder(*history);
    builder.GetRoot().time = 1000;
    builder.Add(builder.Add(builder.GetRoot(), kInvoked, 600), kNamed, 250);
    history->RecordFrame(builder.Take());
    const ProfilerFrame& frame = *history->FindFrame(-1);
    // Only the sample at the end of the path counts; the 600 of its parent are left out.
    EXPECT_EQ(frame.selectedTime, 250);
    EXPECT_THAT(frame.selectedGroupTimes, ElementsAre(0, 250, 0, 0, 0));
    EXPECT_EQ(GetProfilerChartValue(frame, 9), 250) << ProfilerHistory::GetChartSeries()[9].name;
}

TEST_F(ProfilerHistoryTest, CountsTheObjectsOfEachClassWithTheDerivedOnesAndTheirMemory)
{
    const ScopedEngine engine;
    Texture2D& texture = MakeObject<Texture2D>();
    texture.InitTexture(8, 8, TextureFormat::RGB24, {});
    Cubemap& cubemap = MakeObject<Cubemap>();
    cubemap.InitTexture(4, 4, TextureFormat::RGB24, {});
    Mesh& mesh = MakeObject<Mesh>();
    mesh.SetVertices(std::vector<Vector3f>(10));
    const Mesh& emptyMesh = MakeObject<Mesh>();
    // Registered under a positive id, as a loaded object is: the walk reaches the objects of files too.
    const Mesh& loadedMesh = *static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 2));
    MakeGameObject<Transform>();

    // The first turn switches recording on, the second records, and the third puts that frame into
    // the list.
    RunFrame([&] { history->SetEnabled(true); });
    RunFrame();
    RunFrame();
    const ProfilerFrame& frame = *history->FindFrame(-1);
    // The cubemap counts as a texture along with the Texture2D.
    EXPECT_EQ(frame.textureCount, 2);
    EXPECT_EQ(frame.textureBytes, texture.GetMemorySize() + cubemap.GetMemorySize());
    EXPECT_GT(cubemap.GetMemorySize(), 0);
    EXPECT_EQ(frame.meshCount, 3);
    EXPECT_EQ(frame.meshBytes, mesh.GetMemorySize() + emptyMesh.GetMemorySize() + loadedMesh.GetMemorySize());
    EXPECT_GT(mesh.GetMemorySize(), 0);
    EXPECT_EQ(frame.animationClipCount, 0);
    EXPECT_EQ(frame.animationClipBytes, 0);
    // Compares with the number of objects alive now, so nothing may be created or destroyed
    // between the recorded turn and this line.
    EXPECT_EQ(frame.objectCount, int32_t(GetLoadedObjectCount()));
}

TEST_F(ProfilerHistoryTest, OpensTheLogFileOnlyWhenItsPathChanges)
{
    const TemporaryFolder folder;
    const std::string path = folder / "profile.log";
    // Each call records a frame with the same number and times, so each adds text of the same
    // length and the file's size tells how many frames were written.
    const auto recordFrame = [&] {
        ProfilerFrameBuilder builder(*history);
        builder.GetRoot().time = 1000;
        builder.GetFrame().totalTicks = 1000;
        history->RecordFrame(builder.Take());
    };
    history->SetLogFile(path);
    recordFrame();
    const std::string firstFrame = ReadWholeFile(path);
    EXPECT_THAT(firstFrame, testing::StartsWith("\n -- Frame 0 Framerate: "));

    // The same path again must not reopen the file, or the first frame would be lost and the size
    // would not double.
    history->SetLogFile(path);
    recordFrame();
    EXPECT_EQ(ReadWholeFile(path).size(), 2 * firstFrame.size());

    history->SetLogFile("");
    EXPECT_EQ(history->GetLogFile(), "");
    recordFrame();
    EXPECT_EQ(ReadWholeFile(path).size(), 2 * firstFrame.size());

    history->SetLogFile(folder / "missing/profile.log");
    recordFrame(); // writes nothing, and does not fail
    // The path set last was a different one, so this opens the file afresh and the two frames in
    // it are gone.
    history->SetLogFile(path);
    EXPECT_EQ(ReadWholeFile(path), "") << "opening truncates";
}

} // namespace
} // namespace Vorna
