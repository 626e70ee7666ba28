/*
 * Builds profiler frames by hand, records them into a history and compares the text log written
 * from them with the expected one. A builder fills a root sample, its children and the frame's
 * counters; `RecordFrame` takes the result, and the log writers read it back out of the history.
 * Sample times are whole nanoseconds, so percentages, self times and group sums can be worked out
 * exactly from the input. The short number formats are also tested on their own, without a
 * profiler.
 */
#include "Runtime/Diagnostics/ProfilerLog.h"

#include "Tests/Runtime/Diagnostics/ProfilerFrameBuilder.h"

#include <gmock/gmock.h>
#include <sstream>

namespace Vorna {
namespace {

using testing::HasSubstr;

constexpr ProfilerSampleInfo kSubmit{"Mesh.SubmitVBO", ProfilerGroup::Render};
constexpr ProfilerSampleInfo kSetPass{"Shader.SetPass", ProfilerGroup::Render};
constexpr ProfilerSampleInfo kUpdate{"Enemy.Update()", ProfilerGroup::Scripts, ProfilerSampleKind::InvokedMethod};
constexpr ProfilerSampleInfo kRaycast{"Physics.Raycast", ProfilerGroup::Physics};
constexpr ProfilerSampleInfo kZeta{"zeta", ProfilerGroup::Scripts};
constexpr ProfilerSampleInfo kAlpha{"Alpha", ProfilerGroup::Scripts};

// Widens but does not shorten: the maximum with the present size keeps `resize` from cutting a
// text that is longer than its column.
std::string Pad(std::string text, size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// The indent is taken out of the name's width, so the first column starts at character 70 whatever
// the depth: depth 2 gives 4 spaces and a name padded to 66. Takes at most six columns, one for
// each entry of `widths`. The last one is padded too, so expected rows end in spaces.
std::string Row(int depth, const std::string& name, std::initializer_list<std::string> columns)
{
    std::string row = std::string(size_t(2 * depth), ' ') + Pad(name, size_t(70 - 2 * depth));
    const size_t widths[] = {7, 7, 7, 9, 9, 9};
    size_t column = 0;
    for (const std::string& text : columns)
        row += Pad(text, widths[column++]);
    return row + "\n";
}

class ProfilerLog : public testing::Test {
protected:
    ProfilerLog()
    {
        CreateProfiler();
        GetProfiler()->SetFlags(ProfilerFlags::RecordFrames);
    }
    ~ProfilerLog() override { DestroyProfiler(); }

    /// Records the frame and gives what the log says of it.
    std::string Record(ProfilerFrameBuilder& builder)
    {
        std::ostringstream log;
        // Index -1 finds the frame recorded last, whatever its number. The frame rate test relies
        // on this, as it records frames 0 to 4 into one history.
        history.RecordFrame(builder.Take());
        WriteProfilerFrameLog(history, *history.FindFrame(-1), log);
        return log.str();
    }

    // As a member it is built before `CreateProfiler` runs and destroyed after `DestroyProfiler`,
    // so its constructor and destructor must do without a profiler.
    ProfilerHistory history;
};

TEST_F(ProfilerLog, WritesTheFrameWithItsStatisticsAndMergedSamples)
{
    ProfilerFrameBuilder builder(history);
    ProfilerSample& root = builder.GetRoot();
    root.time = 50'000'000;
    // Both last 5 ns, a tie that the expected log settles as Alpha before zeta; the other rows go
    // by falling total time.
    builder.Add(root, kAlpha, 5);
    builder.Add(root, kZeta, 5);
    builder.Add(root, kSubmit, 5'000'000);
    // `Add` returns the new sample, so a child can be hung below it in one expression. The 2048
    // bytes are set on the raycast alone, yet the log shows 2.0 KB for Enemy.Update() too, as
    // memory includes the children.
    builder.Add(builder.Add(root, kUpdate, 6'250'000), kRaycast, 420'000).memory = 2048;
    // The second Mesh.SubmitVBO under the same parent merges with the first: 5 + 10 = 15 ms in 2
    // calls, of which 1 ms belongs to the child, leaving 14 ms self.
    builder.Add(builder.Add(root, kSubmit, 10'000'000), kSetPass, 1'000'000);

    ProfilerFrame& frame = builder.GetFrame();
    // The two frame rates have different sources: 50 ms of root time gives 20.0 FPS, 62.5 ms of
    // total ticks gives 16.0. The main thread's 40% is 25 ms out of 62.5 ms.
    frame.totalTicks = 62'500'000;
    frame.cpuTime = 0.025;
    frame.marker = "boss";
    // The operand has to be 64 bits wide, as 3 << 30 does not fit an `int`.
    frame.workingSet = int64_t{3} << 30;
    frame.workingSetDelta = -2048;
    frame.textureCount = 3;
    frame.textureBytes = int64_t{5} << 29;
    frame.meshCount = 2;
    frame.meshBytes = 1536;
    frame.objectCount = 42;
    frame.drawCalls = 7;
    frame.triangles = 1234;
    frame.vertices = 2'500'000;
    frame.usedTextures = 2;
    frame.usedTextureBytes = 1 << 20;
    frame.renderTextures = 1;
    frame.renderTextureBytes = 2 << 20;
    frame.renderTextureSwitches = 3;
    frame.screenWidth = 1024;
    frame.screenHeight = 768;
    frame.screenAntiAliasing = 4;
    // The upper end of the expected VRAM range, 16.0 MB, is the sum of screen 12, render textures
    // 2, used textures 1 and VBOs 1.
    frame.screenBytes = 12 << 20;
    frame.videoMemoryBytes = 256 << 20;
    frame.vboCount = 5;
    frame.vboBytes = 1 << 20;
    frame.vertexBufferUploads = 4;
    frame.vertexBufferUploadBytes = 400;
    frame.indexBufferUploads = 1;
    frame.indexBufferUploadBytes = 1024;
    frame.visibleSkinnedMeshes = 2;
    frame.animations = 1;

    // Overhead is the root's own time: 50 ms less 21.25001 ms of children is 28.74999 ms.
    // Percentages and milliseconds are cut, not rounded, hence 57.4% and 28.74; likewise 5.83 of
    // 50 ms is 11.66% and shows as 11.6%.
    const std::string expected =
        "\n"
        " -- Frame 0 Framerate: 20.0 FPS Actual Framerate: 16.0 [Okay Framerate] Main Thread: 40.00%\n"
        "Marker: boss\n"
        " Statistics \n"
        "Total: 3.00 GB Delta: -2.0 KB\n"
        "Textures: 3 / 2.50 GB\n"
        "Meshes: 2 / 1.5 KB\n"
        "AnimationClips: 0 / 0 B\n"
        "Total Object Count: 42\n"
        "Draw Calls: 7 \tTris: 1.2k \t Verts: 2.5M\n"
        "Used Textures: 2 / 1.0 MB\n"
        "RenderTextures: 1 / 2.0 MB\n"
        "RenderTexture Switches: 3\n"
        "Screen: 1024x768 4xAA / 12.0 MB\n"
        "VRAM usage: 14.0 MB to 16.0 MB (of 256.0 MB)\n"
        "VBO Total: 5 - 1.0 MB\n"
        "VB Uploads: 4 - 400 B\n"
        "IB Uploads: 1 - 1.0 KB\n"
        "Visible Skinned Meshes: 2 \t Animations: 1\n"
        "\n" +
        Row(0, "Profiler Function", {"Total", "Self", "Calls", "Memory", "Time ms", "Self ms"}) +
        Row(1, "Overhead", {"57.4%", "57.4%", "1", "0 B", "28.74", "28.74"}) +
        Row(1, "Mesh.SubmitVBO", {"30.0%", "28.0%", "2", "0 B", "15.00", "14.00"}) +
        Row(2, "Shader.SetPass", {"2.0%", "2.0%", "1", "0 B", "1.00", "1.00"}) +
        Row(1, "Enemy.Update()", {"12.5%", "11.6%", "1", "2.0 KB", "6.25", "5.83"}) +
        Row(2, "Physics.Raycast", {"0.8%", "0.8%", "1", "2.0 KB", "0.42", "0.42"}) +
        Row(1, "Alpha", {"0.0%", "0.0%", "1", "0 B", "0.00", "0.00"}) +
        Row(1, "zeta", {"0.0%", "0.0%", "1", "0 B", "0.00", "0.00"});
    EXPECT_EQ(Record(builder), expected);

    // Nested time of another group moves out of its parent's group; the slots still add up to the frame.
    const ProfilerFrame& recorded = *history.FindFrame(0);
    // The slots are Render, Scripts, Physics, one that this frame leaves at zero, and the root's
    // own time. Scripts gets 6,250,000 - 420,000 + 5 + 5 = 5,830,010.
    EXPECT_THAT(recorded.groupTimes, testing::ElementsAre(15'000'000, 5'830'010, 420'000, 0, 28'749'990));
}

TEST_F(ProfilerLog, MergesAndSumsEachLevelOfATreeOfMixedDepth)
{
    ProfilerFrameBuilder builder(history);
    ProfilerSample& root = builder.GetRoot();
    root.time = 10'000'000;
    // In list order: Frame(Update(Submit(SetPass(Raycast)) Submit(SetPass)) Alpha).
    builder.Add(root, kAlpha, 1'000'000);
    // `root`, `update` and `setPass` are held as references across later calls, so `Add` must not
    // move samples that exist already.
    ProfilerSample& update = builder.Add(root, kUpdate, 4'000'000);
    builder.Add(builder.Add(update, kSubmit, 500'000), kSetPass, 200'000);
    ProfilerSample& setPass = builder.Add(builder.Add(update, kSubmit, 1'000'000), kSetPass, 400'000);
    builder.Add(setPass, kRaycast, 100'000).memory = 1024;
    history.SetSelectedPath("Enemy/Mesh/Shader");
    history.RecordFrame(builder.Take());

    std::ostringstream log;
    WriteProfilerHierarchy(history, 0, log);
    EXPECT_EQ(log.str(), Row(0, "Profiler Function", {"Total", "Self", "Calls", "Memory", "Time ms", "Self ms"}) +
                             Row(1, "Overhead", {"50.0%", "50.0%", "1", "0 B", "5.00", "5.00"}) +
                             Row(1, "Enemy.Update()", {"40.0%", "25.0%", "1", "1.0 KB", "4.00", "2.50"}) +
                             Row(2, "Mesh.SubmitVBO", {"15.0%", "9.0%", "2", "1.0 KB", "1.50", "0.90"}) +
                             Row(3, "Shader.SetPass", {"6.0%", "5.0%", "2", "1.0 KB", "0.60", "0.50"}) +
                             Row(4, "Physics.Raycast", {"1.0%", "1.0%", "1", "1.0 KB", "0.10", "0.10"}) +
                             Row(1, "Alpha", {"10.0%", "10.0%", "1", "0 B", "1.00", "1.00"}));
    const ProfilerFrame& recorded = *history.FindFrame(0);
    // Render sums the self times of two merged levels, 900,000 + 500,000; Scripts is 2,500,000 +
    // 1,000,000.
    EXPECT_THAT(recorded.groupTimes, testing::ElementsAre(1'400'000, 3'500'000, 100'000, 0, 5'000'000));
    // The selected path leads to the merged Shader.SetPass, 600,000 ns in total: 500,000 of its
    // own in Render and the raycast's 100,000 in Physics.
    EXPECT_THAT(recorded.selectedGroupTimes, testing::ElementsAre(500'000, 0, 100'000, 0, 0));
}

TEST_F(ProfilerLog, RatesTheFrameRateBeforeRoundingIt)
{
    // The rating goes by the exact rate while the printed one is rounded: 25,000,001 ns is
    // 39.9999984 FPS, which prints as 40.0 but rates as Good. In the same way a single nanosecond
    // parts Low from Very Low at 10 FPS.
    const struct {
        uint64_t rootNanoseconds;
        const char* framerate;
    } cases[] = {
        {16'666'667, "Framerate: 60.0 FPS Actual Framerate: 60.0 [Very Good Framerate]"},
        {25'000'001, "Framerate: 40.0 FPS Actual Framerate: 40.0 [Good Framerate]"},
        {50'000'000, "Framerate: 20.0 FPS Actual Framerate: 20.0 [Okay Framerate]"},
        {100'000'000, "Framerate: 10.0 FPS Actual Framerate: 10.0 [Low Framerate]"},
        {100'000'001, "Framerate: 10.0 FPS Actual Framerate: 10.0 [Very Low Framerate]"},
    };
    int frameIndex = 0;
    for (const auto& [rootNanoseconds, framerate] : cases) {
        ProfilerFrameBuilder builder(history, frameIndex++);
        builder.GetRoot().time = rootNanoseconds;
        builder.GetFrame().totalTicks = rootNanoseconds;
        EXPECT_THAT(Record(builder), HasSubstr(framerate)) << rootNanoseconds;
    }
}

TEST(ProfilerLogFormats, WritesCountsTimesAndPercentagesShort)
{
    // The unit is chosen before rounding: 999,999 is below a million, so it stays in thousands and
    // rounds up to 1000.0k.
    const std::pair<int64_t, const char*> counts[] = {
        {999, "999"}, {1234, "1.2k"}, {999'999, "1000.0k"}, {2'500'000, "2.5M"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(FormatShortCount(count), text) << count;

    // Digits past the second decimal are dropped: 123.456789 ms becomes 123.45, not 123.46.
    const std::pair<uint64_t, const char*> times[] = {
        {5, "0.00"}, {50'000, "0.05"}, {420'000, "0.42"}, {12'340'000, "12.34"}, {123'456'789, "123.45"}};
    for (const auto& [nanoseconds, text] : times)
        EXPECT_EQ(FormatProfilerMilliseconds(nanoseconds), text) << nanoseconds;

    EXPECT_EQ(FormatProfilerPercent(1, 8), "12.5%");
    // A total of zero gives 0.0% instead of a division by zero.
    EXPECT_EQ(FormatProfilerPercent(1, 0), "0.0%");
}

TEST_F(ProfilerLog, ResolutionWithoutAntiAliasingHasNoSamples)
{
    ProfilerFrameBuilder builder(history);
    builder.GetRoot().time = 1'000'000;
    builder.GetFrame().screenWidth = 640;
    builder.GetFrame().screenHeight = 480;
    // One sample counts as no anti-aliasing, so the part that reads 4xAA in the full log is left
    // out. The line breaks in the expected text pin the whole line.
    builder.GetFrame().screenAntiAliasing = 1;
    EXPECT_THAT(Record(builder), HasSubstr("\nScreen: 640x480 / 0 B\n"));
}

} // namespace
} // namespace Vorna
