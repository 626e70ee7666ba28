/*
 * Each crash test runs a faulty function in a child process with the crash handler installed, then
 * reads what the handler left in a temporary folder. The fixture's settings must be filled in
 * before the crash, because the child works from them. The parent checks how the child ended, then
 * the index, the account and the dump, using external programs to turn the index and the dump into
 * text. The last test checks just the time stamp text.
 */
#include "Platform/Desktop/CrashNotice.h"
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/DisplayModeKeeper.h"
#include "Platform/System/Crash/CrashHandler.h"
#include "Platform/System/Crash/ReportFile.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <csignal>
#include <gmock/gmock.h>
#include <latch>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

namespace Vorna {
namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// The sanitizers are off here so that the processor's own fault reaches the handler. `volatile`
// keeps the compiler from dropping the write, and the address comes back in the report's text.
[[clang::no_sanitize("address", "undefined")]] void WriteToBadAddress()
{
    *reinterpret_cast<volatile int*>(0x1234) = 1;
}

[[clang::no_sanitize("undefined")]] void DivideByZero()
{
    // `volatile` hides the zero from the compiler, which could otherwise fold or drop the
    // division.
    volatile int dividend = 7, zero = 0;
    zero = dividend / zero;
}

int Recurse(int depth)
{
    // Each level takes at least 512 bytes, so an 8 MiB stack lasts for at most 16384 levels and
    // `depth` never gets near wrapping below zero. The addition after the call prevents a tail
    // call, which would use no stack.
    volatile char frame[512] = {};
    return depth < 0 ? 0 : Recurse(depth + 1) + frame[depth % 512];
}

void OverflowStack()
{
    Recurse(0);
}

void OverflowStackOfAThread()
{
    std::jthread([] {
        // Alternate signal stacks belong to a single thread. A handler can't run on the stack that
        // has just run out, so this thread needs one of its own.
        const ScopedSignalStack signalStack;
        OverflowStack();
    });
}

void CrashOnManyThreads()
{
    // The latch holds the threads until the fourth arrives, so they fault as nearly together as
    // possible and the handler meets several crashes at once.
    std::latch start(4);
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { start.arrive_and_wait(), WriteToBadAddress(); });
}

// Holds the folder that the crashing child writes to and the test reads from.
class CrashReports : public testing::Test {
protected:
    /// How the process ended.
    int Crash(const std::function<void()>& crash)
    {
        // A child killed by a signal gives the negative signal number, and one that exits gives
        // its exit code. The handler is made inside the child, so the test program's own signal
        // handling stays as it was.
        return ChildProcess([&] {
                   const rlimit noCore = {};
                   setrlimit(RLIMIT_CORE, &noCore);
                   const CrashHandler handler(settings);
                   crash();
               })
            .Wait();
    }

    /// Relative to the folder; empty when there is no report.
    std::string FindReport() const
    {
        // The directory's order is unspecified and the first match wins, so a test must not keep
        // two reports at a time.
        for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath())) {
            if (const std::string name = entry.path().filename(); name.starts_with("Crash_"))
                return name;
        }
        return {};
    }

    std::string ReadIndex() const
    {
        return RunProgram({"iconv", "-f", "UTF-16", "-t", "UTF-8", folder / (FindReport() + "/report.ini")});
    }

    std::string ReadDump() const { return RunProgram({"obj2yaml-19", folder / (FindReport() + "/crash.dmp")}); }

    const TemporaryFolder folder;
    // The name mixes umlauts with a character outside the 16-bit range, which takes two units in
    // the UTF-16 index.
    CrashHandlerSettings settings = {"Vorna Player", "Grüße 🎲", folder.GetPath()};
};

TEST_F(CrashReports, HoldTheIndexTheAccountTheDumpAndTheLog)
{
    const std::string log = folder.Write("Data/output_log.txt", std::string(3000, 'x'));
    settings.files = {{log, "Output log file"}};
    // The fault happens on a second thread, so the dump has to list at least two.
    EXPECT_EQ(Crash([] { std::jthread{WriteToBadAddress}; }), -SIGSEGV);

    const std::string report = FindReport();
    const std::string path = folder / report;
    EXPECT_EQ(folder.Read(report + "/output_log.txt"), std::string(3000, 'x'));
    EXPECT_THAT(ReadIndex(), StartsWith("[VornaCrashHandler]\r\nAppName=Vorna Player\r\nInfo=Grüße 🎲\r\nFilesPath=" +
                                        path + "/\r\nFile01=" + path + "/error.log|Error log\r\nTime=2"));
    // The index names the log at its original path, although a copy lies in the report folder as
    // checked above.
    EXPECT_THAT(ReadIndex(),
                EndsWith("\r\nFile02=" + path + "/crash.dmp|Error dump\r\nFile03=" + log + "|Output log file\r\n"));

    const std::string account = folder.Read(report + "/error.log");
    EXPECT_THAT(account, StartsWith("Vorna Player [version: Grüße 🎲]\r\n\r\nDesktopTests caused an Access Violation "
                                    "(0xc0000005)\r\n  in module DesktopTests at 0033:"));
    EXPECT_THAT(account, HasSubstr("\r\nWrite to location 0000000000001234 caused an access violation.\r\n"));
    EXPECT_THAT(account,
                ContainsRegex("RIP:\r\n([0-9a-f]{2} ){16}\r\n\r\nStack:\r\n0x[0-9a-f]{16}: ([0-9a-f]{8} ){4}"));
    EXPECT_THAT(account, ContainsRegex("Module [0-9]+\r\n/[^\r]*/libc\\.so\\.6\r\nImage Base: "));
    EXPECT_THAT(account, HasSubstr("   FileVer:    6.0.0.0\r\n"));

    const std::string dump = ReadDump();
    // The exception code 0xB is signal 11, SIGSEGV. `testing::Value` keeps a failure message down
    // to the missing pattern instead of the whole dump.
    for (const char* expected : {"Platform ID: +Linux", "Thread Id:.*Thread Id:.*ModuleList", "/libc\\.so\\.6",
                                 "CodeView Record: +4C457042[0-9A-F]{40}", "MemoryList", "Exception Code: +0xB\n",
                                 "Exception Address: +0x1234\n"})
        EXPECT_TRUE(testing::Value(dump, ContainsRegex(expected))) << expected;
}

TEST_F(CrashReports, AreWholeForEveryKindOfCrash)
{
    // The call to 0x10 leaves the instruction pointer outside all modules, hence "Unknown".
    // `std::abort` raises its signal from within libc, so that module is blamed, with signal
    // number 6 as the code.
    const std::tuple<void (*)(), int, const char*> kCases[] = {
        {OverflowStack, SIGSEGV, "DesktopTests caused a Stack Overflow (0xc00000fd)"},
        {OverflowStackOfAThread, SIGSEGV, "DesktopTests caused a Stack Overflow (0xc00000fd)"},
        {CrashOnManyThreads, SIGSEGV, "caused an Access Violation"},
        {[] { reinterpret_cast<void (*)()>(0x10)(); }, SIGSEGV, "Unknown caused an Access Violation"},
        {DivideByZero, SIGFPE, "caused an Integer Divide by Zero (0xc0000094)"},
        {[] { __builtin_trap(); }, SIGILL, "caused an Illegal Instruction (0xc000001d)"},
        {std::abort, SIGABRT, "libc.so.6 caused an Unknown exception type (0x00000006)"}};
    for (const auto& [crash, signal, headline] : kCases) {
        SCOPED_TRACE(headline);
        EXPECT_EQ(Crash(crash), -signal);
        ASSERT_NE(FindReport(), "");
        const std::string account = folder.Read(FindReport() + "/error.log");
        EXPECT_THAT(account.substr(0, 200), HasSubstr(headline));
        EXPECT_TRUE(account.find("Stack:\r\n0x") != std::string::npos);
        EXPECT_TRUE(account.ends_with("\r\n== [end of error.log] ==\r\n"));
        EXPECT_THAT(ReadIndex(), EndsWith("|Error dump\r\n"));
        EXPECT_FALSE(ReadDump().empty());
        // Makes room for the next case, as `FindReport` would otherwise return either report.
        std::filesystem::remove_all(folder / FindReport());
    }
}

TEST_F(CrashReports, LeaveOutADumpThatCannotBeWritten)
{
    settings.files = {{folder.Write("log", "text"), "Log"}};
    const auto crashWithLittleSpace = [] {
        // The limit applies to each file by itself: the small index still fits in 4096 bytes and
        // the dump doesn't. It is set in the child after the handler is installed, and the process
        // must still end by the original signal.
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteToBadAddress();
    };
    EXPECT_EQ(Crash(crashWithLittleSpace), -SIGSEGV);
    // The numbering closes up: the log takes File02, the place the dump has in a full report.
    EXPECT_THAT(ReadIndex(), EndsWith("\r\nFile02=" + folder / "log" + "|Log\r\n"));
    EXPECT_FALSE(std::filesystem::exists(folder / (FindReport() + "/crash.dmp")));
}

TEST_F(CrashReports, AreLeftToADebugger)
{
    const auto debugACrash = [] {
        const pid_t debugged = fork();
        if (debugged == 0) {
            // Makes the parent the tracer, so signals stop this process and are shown to the
            // parent first.
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            WriteToBadAddress();
        }
        int status = 0;
        // Each signal is handed back when the process continues, so the inherited handler does get
        // its turn. The loop ends when the process is gone rather than stopped.
        while (waitpid(debugged, &status, 0) == debugged && WIFSTOPPED(status))
            ptrace(PTRACE_CONT, debugged, nullptr, WSTOPSIG(status));
        // The signal number becomes an exit code, which is why the check below expects a positive
        // SIGSEGV.
        _exit(WTERMSIG(status));
    };
    EXPECT_EQ(Crash(debugACrash), SIGSEGV);
    EXPECT_EQ(FindReport(), "");
}

TEST_F(CrashReports, AreAnnouncedOnARestoredDesktop)
{
    VirtualDesktop desktop;
    desktop.AddDisplayMode({800, 600});
    settings.releaseDesktop = RestoreKeptDisplayMode;
    settings.showNotice = ShowCrashNotice;
    const auto crashInFullScreen = [] {
        const auto window = DesktopWindow::Create({"Game"});
        // If full screen fails, the child ends without a signal and the check on its status
        // reports it.
        if (window->PlaceFullScreen({800, 600}, 0))
            WriteToBadAddress();
    };
    EXPECT_EQ(Crash(crashInFullScreen), -SIGSEGV);
    EXPECT_EQ(desktop.GetScreenSize(), (PixelSize{1280, 1024}));

    // `Crash` has already waited for the child's end, so the notice has to outlive the process
    // that crashed.
    const std::string notice = desktop.WaitForWindow("Oops!");
    desktop.Xdotool("windowfocus " + notice + " key Return");
    EXPECT_TRUE(Eventually([&] { return desktop.FindWindow("Oops!").empty(); }));
}

TEST(CrashReportTime, HasEvenSeconds)
{
    // The moment is 01:04:05 UTC on a leap day, and the odd second rounds down to 04. The expected
    // hour holds where local time is UTC.
    EXPECT_EQ(ShortText(LocalTime{951'786'245}).View(), "2000-02-29_010404");
}

} // namespace
} // namespace Vorna
