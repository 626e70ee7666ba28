/*
 * Writes log entries and compares the exact text that reaches standard output, the copy file or a
 * callback. OutputOf captures what an action prints. The preprocessor, the callback and the copy
 * file are global, so tests that set one clear it again before they end.
 */
#include "Runtime/Utilities/Log.h"

#include "Runtime/Utilities/Strings.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using testing::HasSubstr;
using testing::Not;

// GoogleTest allows one capture at a time, so an action must not call this again. Output of other
// threads is caught too, if they finish before the action returns.
std::string OutputOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

TEST(Log, ChoosesTheFormByLineFeedsAndErrorNumber)
{
    // A line feed in the message or a trace puts the location in a paragraph of its own; otherwise
    // all goes on one line. An error number of 0 is left out. The message is not a format, so "%s"
    // stays as written.
    const std::pair<LogEntry, std::string> cases[] = {
        {{"Foo", std::nullopt, 0, "a.cpp", 12}, "Foo (Filename: a.cpp Line: 12)\n"},
        {{"Foo", std::nullopt, -5, "a.cpp", 12}, "Foo (Error: -5 Filename: a.cpp Line: 12)\n"},
        {{"A\nB", std::nullopt, 0, "a.cpp", 12}, "A\nB \n(Filename: a.cpp Line: 12)\n\n"},
        {{"100%s", "trace", 5, "a.cpp", 12}, "100%s\ntrace \n(Error: 5 Filename: a.cpp Line: 12)\n\n"},
    };
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(OutputOf([&] { WriteLogMessage(entry); }), expected);
}

TEST(Log, NamesTheCallersFileFromTheRoot)
{
    // The LogError call must stay on the line right below, or the expected number is wrong.
    const int line = __LINE__ + 1;
    const std::string output = OutputOf([] { LogError("Foo"); });
    EXPECT_EQ(output, FormatString("Foo\n \n(Filename: Tests/Runtime/Utilities/LogTests.cpp Line: %d)\n\n", line));
}

TEST(Log, TakesTheTypeFromTheGravestBit)
{
    // Several bits together show which one wins. 0x200 alone is a warning, adding 0x2 makes it an
    // assertion, and 0x2 with 0x2000 is an error. A mode without a grave bit, or without any, is a
    // plain log.
    const std::pair<uint32_t, LogType> cases[] = {
        {0x20104, LogType::Exception}, {0x8011, LogType::Error}, {0x804, LogType::Error},
        {0x2002, LogType::Error},      {0x202, LogType::Assert}, {0x200, LogType::Warning},
        {0x1004, LogType::Warning},    {0x4400, LogType::Log},   {0, LogType::Log},
    };
    for (const auto& [mode, type] : cases)
        EXPECT_EQ(GetLogType(static_cast<LogMode>(mode)), type) << std::hex << mode;
}

TEST(Log, LetsThePreprocessorAddATraceAndMoveTheLocation)
{
    SetLogPreprocessCallback([](const LogEntry&, std::string& extraText, std::string& file, int32_t& line) {
        // Logging from inside the preprocessor must neither call it again without end nor add to
        // the output.
        LogError("inner");
        extraText = "Player:Update()";
        file = "Player.cs";
        line = 7;
    });
    EXPECT_EQ(OutputOf([] { LogInfo("Foo"); }), "Foo\nPlayer:Update() \n(Filename: Player.cs Line: 7)\n\n");
    SetLogPreprocessCallback(nullptr);
}

TEST(Log, CopiesEveryEntryIntoTheCopyFileAndMarksItForThePreprocessor)
{
    std::FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SetLogCopyFile(file);
    // Being static, it can be reached from a lambda that captures nothing.
    static LogMode seen = LogMode::None;
    SetLogPreprocessCallback([](const LogEntry& entry, std::string&, std::string&, int32_t&) { seen = entry.mode; });
    OutputOf([] {
        LogInfo("Foo");
        LogMessage("Bar", LogMode::Error, nullptr, 3);
        // The temporary thread is joined at the end of the statement, so "Baz" is in the file
        // before the file is detached.
        std::jthread([] { WriteLogMessage({"Baz", std::nullopt, 0, "a.cpp", 1}); });
    });
    SetLogPreprocessCallback(nullptr);
    // The log must let go of the file before it is closed, and what is logged afterwards must not
    // reach it.
    SetLogCopyFile(nullptr);
    LogInfo("not copied");

    EXPECT_EQ(seen, LogMode::Error | LogMode::NoNativeLocation);
    std::rewind(file);
    char text[256] = {};
    // Reading one byte less than the buffer holds leaves room for the terminator.
    text[std::fread(text, 1, sizeof text - 1, file)] = 0;
    std::fclose(file);
    // The copy has no file or line, and names an error only where its number is not 0.
    EXPECT_STREQ(text, "Foo\n\n\nBar\n (Error: 3)\n\nBaz\n\n");
}

TEST(Log, DropsOnlyWhatTheWritingThreadRaises)
{
    SetLogCallback([](std::string_view message, std::string_view, LogType) {
        // Messages raised below may come back to this callback, which must not answer them with
        // more.
        if (message != "outer")
            return;
        LogError("same thread");
        // The callback waits here for the other thread to finish. Its message has to get through
        // while "outer" is still being handled, so a lock held across the callback would hang the
        // test.
        std::jthread([] { LogError("other thread"); });
    });
    EXPECT_THAT(OutputOf([] { LogError("outer"); }),
                AllOf(HasSubstr("outer"), HasSubstr("other thread"), Not(HasSubstr("same thread"))));
    SetLogCallback(nullptr);
}

TEST(Log, ReportsAFailedAssertionAndGoesOn)
{
    const LogCapture log;
    const int count = 3;
    VORNA_ASSERT(count == 3);
    VORNA_ASSERT(count < 2);
    // The log gets the text of the condition, and only for the assertion that fails.
    EXPECT_THAT(log.GetMessages(), testing::ElementsAre("count < 2"));
}

} // namespace
} // namespace Vorna
