/*
 * Tests the log that records a session and plays it back: the text form of its values, the start
 * from an instructions file and the remap log for downloads. The fixture points TEMP at one folder
 * for the instructions, whose first line names a second folder that receives the logs. Tests that
 * start more than once close the log in between. A fatal error reaches the host's exit function,
 * which throws here, so a test can go on and check the exit code.
 */
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

namespace Vorna {
namespace {

using testing::HasSubstr;

struct ExitRequest {
    int code;
};

/// Turns the log's exits into exceptions, and closes it again afterwards.
class ReproductionTest : public testing::Test {
protected:
    ReproductionTest()
    {
        // The frame count of 7 turns up again in the text of a fatal error. Throwing keeps the
        // code after a fatal error from running, as a real exit would.
        SetReproductionHost(
            {.getFrameCount = [] { return 7; }, .exitProcess = [](int code) { throw ExitRequest{code}; }});
    }
    ~ReproductionTest() override
    {
        // Closed before the folder members are destroyed, which happens after this body, so no log
        // file is still open when its folder goes.
        CloseReproductionLog();
        SetReproductionHost({});
    }

    /// Writes the instructions into the temporary folder and starts the log from them.
    void Start(std::string_view instructions)
    {
        temporary.Write(kReproductionInstructionsName, instructions);
        InitReproductionLog();
    }

    // Gives -1 if the reading returns normally, which cannot be mistaken for the fatal code 1.
    template <class Reading> int ExitCodeOf(Reading reading)
    {
        try {
            reading();
        } catch (const ExitRequest& exit) {
            return exit.code;
        }
        return -1;
    }

    TemporaryFolder temporary;
    TemporaryFolder output;
    // Declared after the folder because its initializer needs the path; members are initialized in
    // the order of declaration.
    ScopedEnvironment temporaryVariable{"TEMP", temporary.GetPath()};
};

TEST_F(ReproductionTest, ValuesAreStoredInThousandthsRoundedAwayFromZeroAndWrittenBack)
{
    struct Case {
        float value;
        const char* text;
        float after;
    };
    // 0.0005 is half a thousandth and becomes 1, while 1.2344 gives 1234.4 and becomes 1234.
    const Case cases[] = {
        {0.0005f, "1 ", 0.001f},
        {-0.0005f, "-1 ", -0.001f},
        {1.2344f, "1234 ", 1.234f},
        {1e10f, "2147483647 ", 2147483.647f}, // Past 32 bits the value saturates.
        {-1e10f, "-2147483648 ", -2147483.648f},
    };
    for (const Case& test : cases) {
        std::ostringstream out;
        float value = test.value;
        WriteReproductionFloat(out, value);
        EXPECT_EQ(out.str(), test.text) << test.value;
        // The writer changes its argument to what a reader will get, so recording and playback
        // continue with the same number.
        EXPECT_FLOAT_EQ(value, test.after) << test.value;
        std::istringstream in(out.str());
        EXPECT_FLOAT_EQ(ReadReproductionFloat(in), test.after) << test.value;
    }
}

TEST_F(ReproductionTest, RealTimeIsStoredInMillionthsBeyondThirtyTwoBits)
{
    std::ostringstream out;
    // In millionths this is 4096000000, above the largest signed 32-bit value, 2147483647. Single
    // precision still holds it exactly, as it is 15625 times a power of two.
    double value = 4096;
    WriteReproductionRealtime(out, value);
    EXPECT_EQ(out.str(), "4096000000 ");
    std::istringstream in(out.str());
    EXPECT_EQ(ReadReproductionRealtime(in), 4096.0);

    // The product is a single-precision one.
    double fine = 1.0000001;
    std::ostringstream rounded;
    WriteReproductionRealtime(rounded, fine);
    // 1.0000001 seconds are 1000000.1 millionths. The fraction is dropped, and the variable is set
    // back to exactly 1.
    EXPECT_EQ(rounded.str(), "1000000 ");
    EXPECT_EQ(fine, 1.0);
}

TEST_F(ReproductionTest, StringsAreLengthAndSignedBytes)
{
    // The byte E9 is 233, or -23 when signed. The trailing space is stored as the number 32, so
    // reading word by word cannot lose it.
    const std::string text = "a\xE9 ";
    std::ostringstream out;
    WriteReproductionString(out, text);
    EXPECT_EQ(out.str(), "3 97 -23 32\n");
    std::istringstream in(out.str());
    EXPECT_EQ(ReadReproductionString(in), text);
}

TEST_F(ReproductionTest, AMismatchedTagIsPutBackAndAnExpectedOneIsFatal)
{
    std::istringstream in("Input 3 ");
    // The refused tag must stay in the stream, or the next line would find 3 instead of Input.
    EXPECT_FALSE(ReadReproductionTag(in, "Time"));
    EXPECT_TRUE(ReadReproductionTag(in, "Input"));
    EXPECT_EQ(ReadReproductionInt(in), 3);

    std::istringstream wrong("Input ");
    const LogCapture log;
    EXPECT_EQ(ExitCodeOf([&] { ExpectReproductionTag(wrong, "Events"); }), 1);
    EXPECT_TRUE(log.Contains("Failed to read: Events\nFrame: 7"));
}

TEST_F(ReproductionTest, CountsAndFailedReadsAreFatal)
{
    const char* const logs[] = {
        "2000000000 1 2 ", // A string far longer than the log.
        "-1 ",             // A negative length.
        "2 1 ",            // A log that stops inside the string.
        "2 1 x ",          // A word where a number belongs.
    };
    for (const char* text : logs) {
        std::istringstream in(text);
        // Each of these must exit; a shortened or empty string returned normally would give -1
        // here.
        EXPECT_EQ(ExitCodeOf([&] { ReadReproductionString(in); }), 1) << text;
    }
}

TEST_F(ReproductionTest, RecordingInstructionsCreateTheLogsAndTheImageFolder)
{
    // The output folder comes first, then one switch on each line.
    Start(output.GetPath() + "\n-recordInput\n-disableScreenshots\n");
    EXPECT_EQ(GetReproductionMode(), ReproductionMode::Record);
    EXPECT_TRUE(AreReproductionScreenshotsDisabled());
    EXPECT_TRUE(IsReproductionActive());
    EXPECT_EQ(GetReproductionVersion(), 5);
    EXPECT_TRUE(std::filesystem::is_directory(output / "Images"));

    LogInfo("heard");
    *GetReproductionOutStream() << "Time\n";
    // The files are read while the log still has them open, so what is buffered has to be written
    // out first.
    FlushReproductionLog();
    // Nothing separates the version from the first tag, so the two run together as 5Time.
    EXPECT_EQ(output.Read("Reproduction.log"), "Version 5Time\n");
    EXPECT_EQ(output.Read("Player.log"), "heard\n\n\n");
}

TEST_F(ReproductionTest, InstructionsWithoutAModeSwitchOnlyOpenThePlayerLog)
{
    struct Case {
        const char* name;
        std::string instructions;
    };
    // In the second case each switch keeps its carriage return and so matches no known one. The
    // folder line ends in a plain line feed, which is why the player log still opens.
    const Case cases[] = {
        {"no switch", output.GetPath() + "\n-normalPlaybackSpeed\n"},
        {"carriage returns", output.GetPath() + "\n-recordInput\r\n-reproduceInput\r\n"},
    };
    for (const Case& test : cases) {
        Start(test.instructions);
        EXPECT_EQ(GetReproductionMode(), ReproductionMode::Off) << test.name;
        EXPECT_FALSE(IsReproductionActive()) << test.name;
        EXPECT_NE(GetReproductionPlayerLog(), nullptr) << test.name;
        EXPECT_FALSE(std::filesystem::exists(output / "Reproduction.log")) << test.name;
        CloseReproductionLog();
    }
}

TEST_F(ReproductionTest, WithoutATemporaryFolderReproductionStaysOff)
{
    // Instructions in the folder that the player starts in must not switch it on.
    temporary.Write(kReproductionInstructionsName, output.GetPath() + "\n-recordInput\n");
    // Hides the variable set by the fixture until the end of this test.
    const ScopedEnvironment unset("TEMP", std::nullopt);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(temporary.GetPath());
    InitReproductionLog();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the temporary folder is removed.
    std::filesystem::current_path(previous);
    EXPECT_EQ(GetReproductionMode(), ReproductionMode::Off);
    EXPECT_EQ(GetReproductionPlayerLog(), nullptr);
}

TEST_F(ReproductionTest, PlaybackReadsTheVersionOrTakesOne)
{
    struct Case {
        const char* log;
        int32_t version;
        const char* next;
    };
    // In the first log the number ends at the T, which leaves Time as the next tag. Without a
    // version the first word has to be put back, and version 1 is assumed.
    const Case cases[] = {{"Version 5Time\n", 5, "Time"}, {"Time\n", 1, "Time"}, {"Version 3\nTime\n", 3, "Time"}};
    for (const Case& test : cases) {
        output.Write("Reproduction.log", test.log);
        Start(output.GetPath() + "\n-reproduceInput\n");
        EXPECT_EQ(GetReproductionMode(), ReproductionMode::Playback);
        EXPECT_EQ(GetReproductionVersion(), test.version) << test.log;
        EXPECT_TRUE(ReadReproductionTag(*GetReproductionInStream(), test.next)) << test.log;
        CloseReproductionLog();
    }
}

TEST_F(ReproductionTest, TheRemapLogOfARecordingReadsBackWithItsEmptyValues)
{
    Start(output.GetPath() + "\n-recordInputAndRemapWWW\n");
    ASSERT_EQ(GetReproductionMode(), ReproductionMode::RecordAndRemapDownloads);
    // Only the size is given, so the address and source stay empty in the remap log.
    SetReproductionScreenSize(640, 480);
    FlushReproductionLog();
    const std::string text = output.Read("WWWRemap.log");
    // An empty value still leaves its key and a space. The reader must not take the key on the
    // next line for the value.
    EXPECT_EQ(text, "absoluteUrl= \nsrcValue= \nwidth= 640\nheight= 480\n");
    CloseReproductionLog();

    // The recording plays back, the remap record with it.
    Start(output.GetPath() + "\n-reproduceInput\n");
    // Fatal for the test, because the lines below dereference the record.
    ASSERT_NE(GetDownloadRemapRecord(), nullptr);
    EXPECT_EQ(GetDownloadRemapRecord()->width, 640);
    EXPECT_EQ(GetDownloadRemapRecord()->height, 480);
    EXPECT_EQ(GetDownloadRemapRecord()->absoluteUrl, "");
}

TEST_F(ReproductionTest, RemapPairsReadBackAndAMalformedLogIsFatal)
{
    std::istringstream good(
        "absoluteUrl= http://a/b\nsrcValue= b\nwidth= 1\nheight= 2\nWWW= http://a/c\nRemap= c.dat\n\n");
    const DownloadRemapRecord record = ReadDownloadRemapLog(good);
    EXPECT_EQ(record.absoluteUrl, "http://a/b");
    ASSERT_EQ(record.remaps.size(), 1u);
    EXPECT_EQ(record.remaps[0].first, "http://a/c");
    EXPECT_EQ(record.remaps[0].second, "c.dat");

    struct Case {
        const char* log;
        const char* message;
    };
    // Each log goes wrong at a later field than the one before. The word found is joined straight
    // to the message, hence urlurl= in the first.
    const Case cases[] = {
        {"url= x\n", "Failed parsing absolute urlurl="},
        {"absoluteUrl= \nsrcValue= \nheight= 1\n", "Failed parsing  width"},
        {"absoluteUrl= \nsrcValue= \nwidth= 1\nheight= 1\nRemap= x\n", "Failed parsing WWW GOT:Remap="},
        {"absoluteUrl= \nsrcValue= \nwidth= 1\nheight= 1\nWWW= x\n", "Failed parsing Remap"},
    };
    for (const Case& test : cases) {
        // A fresh capture for each case, so that a message from an earlier one cannot satisfy the
        // check.
        const LogCapture log;
        std::istringstream in(test.log);
        EXPECT_EQ(ExitCodeOf([&] { ReadDownloadRemapLog(in); }), 1) << test.log;
        EXPECT_TRUE(log.Contains(test.message)) << test.log;
    }
}

} // namespace
} // namespace Vorna
