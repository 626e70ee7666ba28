/*
 * Checks the life of the script runtime within a process: loading it, running a script, turning
 * faults into exceptions or reports, and unloading it. Each death test does its work in a new
 * process through Load, ExpectFailure or Play, and is judged by the exit code or signal and by the
 * error stream, to which Load also sends the standard output. The last test uses the ordinary
 * script fixture to check that imports find native plugins.
 */
#include "Runtime/Mono/MonoLoader.h"

#include "Platform/System/Crash/CrashHandler.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/Paths.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/Scripting/ScriptFixture.h"
#include "Tests/Support/SoundConfig.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <thread>
#include <unistd.h>

namespace Vorna {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::KilledBySignal;
using testing::Not;

/// A process starts the runtime once, so each case runs in a new one, whose output is the test's evidence.
class MonoLoaderDeathTest : public testing::Test {
protected:
    // In this style the new process runs the test again from its beginning up to the statement in
    // question, so the fixture and the steps before that statement are repeated there.
    MonoLoaderDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    bool Load(const std::string& folder, const std::string& library, const std::string& logPath = {})
    {
        // Flushed first, so that text buffered before the switch still goes to the old output.
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        SetBasePath(m_Folder.GetPath());
        // The second argument is UTF-8 beyond ASCII; the third is not valid UTF-8 and reaches
        // scripts as an empty string.
        const std::string arguments[] = {"Game", "-caf\u00e9", "bad\xFF"};
        return LoadMono(folder, folder, library, logPath, arguments);
    }

    [[noreturn]] void ExpectFailure(const std::string& folder, const std::string& library)
    {
        // The code is 0 only if loading fails and leaves no runtime behind. _exit runs no exit
        // handlers, which could add output.
        _exit(Load(folder, library) || IsMonoLoaded());
    }

    /// From the start of the runtime to its end, around a call of `Game.Run`.
    [[noreturn]] void Play(const std::string& members)
    {
        const CrashHandler crashHandler(
            {.folder = m_Folder.GetPath(), .showNotice = [](std::string_view) { dprintf(STDERR_FILENO, "Reported"); }});
        CompileScripts(m_Folder, "Scripts", "namespace VornaEngine { class Game { " + members + " } }");
        Load(GetScriptRuntimeFolder(), m_Shim);
        mono_add_internal_call("VornaEngine.Game::Fault", reinterpret_cast<void*>(Fault));
        mono_add_internal_call("VornaEngine.Game::FaultOnWorker", reinterpret_cast<void*>(FaultOnWorker));
        mono_add_internal_call("VornaEngine.Game::Abort", reinterpret_cast<void*>(std::abort));
        {
            // The block ends the engine before the runtime beneath it is cleaned up.
            const ScopedEngine engine;
            GetMonoManager()->SetAssemblyName(MonoManager::kFirstGameAssembly, "Scripts.dll", "Scripts");
            GetMonoManager()->OnAfterLoad(LoadMode::FromDisk);
            CallStaticMonoMethodByName("Game", "Run");
        }
        CleanupMono();
        UnloadMono();
        // Unlike _exit, this flushes the C streams, which the finalizer's puts needs. The code is
        // 0 only if the runtime is gone.
        std::exit(IsMonoLoaded());
    }

    // The write has to end in a plain fault: volatile keeps it from being dropped, and the
    // attribute keeps a sanitizer from reporting it first.
    [[clang::no_sanitize("address", "undefined")]] static void Fault() { *reinterpret_cast<volatile int*>(8) = 0; }
    static void FaultOnWorker() { std::thread(Fault).join(); }

    const std::string m_Shim = JoinPath(GetScriptRuntimeFolder(), kScriptRuntimeLibrary);
    // Declared before the two members below, whose initializers use its path.
    TemporaryFolder m_Folder;
    // The new process dies before it can delete its own folder, so that lies inside this one.
    ScopedEnvironment m_TemporaryRoot{"TMPDIR", m_Folder.GetPath().c_str()};
    // Without a sound device the engine's sound says nothing on the error stream.
    ScopedEnvironment m_Config{"XDG_CONFIG_HOME", (WriteSoundConfig(m_Folder / "config"), m_Folder / "config")};
};

TEST_F(MonoLoaderDeathTest, AFailedLoadSaysWhyAndLeavesNothing)
{
    EXPECT_EXIT(ExpectFailure(m_Folder.GetPath(), m_Folder / "none.dll"), ExitedWithCode(0),
                "^mono: failed to load dll\n$");
    // This library loads but lacks the runtime's functions, and the search goes on past the first
    // missing one, up to g_strdup.
    EXPECT_EXIT(
        ExpectFailure(m_Folder.GetPath(), VORNA_TEST_PLUGIN), ExitedWithCode(0),
        AllOf(HasSubstr("mono: function mono_jit_init not found\n"), EndsWith("mono: function g_strdup not found\n")));
    EXPECT_EXIT(ExpectFailure(m_Folder.GetPath(), m_Shim), ExitedWithCode(0),
                EndsWith("mono: initialization failed\n"));

    std::filesystem::create_directory(m_Folder / "lib");
    std::filesystem::create_symlink(GetScriptRuntimeFolder() + "/lib/mscorlib.dll", m_Folder / "lib/mscorlib.dll");
    EXPECT_EXIT(ExpectFailure(m_Folder.GetPath(), m_Shim), ExitedWithCode(0),
                "^Failed to open domain loading assembly\nmono: initialization failed\n$");
}

TEST_F(MonoLoaderDeathTest, ScriptsSeeTheArgumentsAndEndWithTheirFinalizers)
{
    // The thread never ends and is no background thread, yet the process must still exit. The kept
    // object is referenced to the end and is finalized all the same.
    EXPECT_EXIT(Play(R"(
        static Game s_Kept = new Game();
        [System.Runtime.InteropServices.DllImport("libc")] static extern int puts(string text);
        ~Game() { puts("finalized"); }
        static void Run() {
            string[] arguments = Environment.GetCommandLineArgs();
            Console.WriteLine(arguments.Length + " " + (arguments[1] == "-caf\u00e9") + " " + arguments[2].Length);
            Console.WriteLine(AppDomain.CurrentDomain.IsDefaultAppDomain() + " " + (s_Kept != null));
            new System.Threading.Thread(() => { for (;;) System.Threading.Thread.Sleep(1000); }).Start();
        })"),
                ExitedWithCode(0), "^3 True 0\nFalse True\nfinalized\n$");
}

TEST_F(MonoLoaderDeathTest, ManagedFaultsBecomeExceptionsAndNativeOnesReports)
{
    const std::string icall = "[System.Runtime.CompilerServices.MethodImpl(4096)] static extern void ";
    const auto reported = HasSubstr("vorna: Got exception\nvorna: Launch crash handler\nReported");

    EXPECT_EXIT(Play("static int[] s_None; static int Run() { return s_None[0]; }"), ExitedWithCode(0),
                AllOf(HasSubstr("NullReferenceException"), Not(HasSubstr("Receiving"))));
    // The addition after the call keeps it from being a tail call, so the stack really fills.
    EXPECT_EXIT(Play("static int Run() { return Run() + 1; }"), ExitedWithCode(0), "StackOverflowException");
    // A fault in native code is reported, and then its signal still ends the process.
    EXPECT_EXIT(Play(icall + "Fault(); static void Run() { Fault(); }"), KilledBySignal(SIGSEGV), reported);
    EXPECT_EXIT(Play(icall + "FaultOnWorker(); static void Run() { FaultOnWorker(); }"), KilledBySignal(SIGSEGV),
                reported);
    EXPECT_EXIT(Play(icall + "Abort(); static void Run() { Abort(); }"), KilledBySignal(SIGABRT), reported);
    EXPECT_EXIT(Play(R"(static void Run() {
                        var thread = new System.Threading.Thread(() => { throw new Exception("stray"); });
                        thread.Start(); thread.Join(); })"),
                ExitedWithCode(1), AllOf(HasSubstr("Receiving unhandled exception\n"), HasSubstr("stray")));
}

TEST_F(MonoLoaderDeathTest, TheRuntimesOutputGoesToTheLog)
{
    const auto printBoth = [&] {
        m_Folder.Write("log", "before ");
        Load(GetScriptRuntimeFolder(), m_Shim, m_Folder / "log");
        std::fputs("out ", stdout);
        // The word "out" is still buffered here, so unloading has to flush it to put it ahead of
        // "error", and the error stream has to stay with the log afterwards.
        UnloadMono();
        std::fputs("error", stderr);
        _exit(m_Folder.Read("log") != "before out error");
    };
    EXPECT_EXIT(printBoth(), ExitedWithCode(0), "^$");
}

using Plugins = ScriptFixture;

TEST_F(Plugins, ImportsAreFoundInThePluginsFolder)
{
    std::filesystem::create_directory(m_DataFolder / "Plugins");
    std::filesystem::copy_file(VORNA_TEST_PLUGIN, m_DataFolder / "Plugins/maths.dll");
    LoadScripts(R"(class Probe {
        [System.Runtime.InteropServices.DllImport("Maths")] static extern int Triple(int value);
        [System.Runtime.InteropServices.DllImport("libc")] static extern int abs(int value);
        static string Run() { return Triple(abs(-14)).ToString(); } })");

    // The import says Maths while the file is maths.dll, so neither the case nor the ending has to
    // match; libc is found outside the folder. 14 tripled gives 42.
    EXPECT_EQ(CallForText("Probe", "Run"), "42");
    EXPECT_STREQ(FindPluginInDataFolder("maths.dll"), "maths.dll");
}

} // namespace
} // namespace Vorna
