/*
 * Captures what script exceptions and engine log calls print, and checks that the text names the
 * right script line. A test that runs scripts registers C++ functions as internal calls, loads a
 * C# class whose extern methods reach them, and calls a static method of that class by name. The
 * expected line numbers count from the opening line of the C# text, so a line added inside it
 * shifts them.
 */
#include "Runtime/Mono/ScriptLog.h"

#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using ScriptLog = ScriptFixture;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Standard output has one capture at a time, so calls must not be nested, and an action that
// throws would leave the capture open.
std::string Printed(auto action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

TEST_F(ScriptLog, ChoosesTheFrameThatIsTheGames)
{
    const std::string inside = m_DataFolder / "A.cs";
    // A relative path, or an absolute one inside the data folder, beats other absolute paths even
    // when it comes later, as Game.cs does in third place. With nothing better, the first absolute
    // path is taken. Backslashes become slashes, and a place that is cut off gives no result.
    const std::pair<std::string, std::optional<SourcePlace>> kCases[] = {
        {"A.F ()\n", {}},
        {"A.F () (at ", {}},
        {"A.F ()\nB.G () (at Sub\\B.cs:12)\nC.H () (at C.cs:3)", {{"Sub/B.cs", 12}}},
        {"(at " + inside + ":4)\n(at B.cs:5)", {{inside, 4}}},
        {"(at /lib/A.cs:1)\n(at C:\\lib\\B.cs:2)\n(at Game.cs:3)", {{"Game.cs", 3}}},
        {"(at C:\\lib\\A.cs:1)\n(at /lib/B.cs:2)", {{"C:/lib/A.cs", 1}}},
    };
    for (const auto& [trace, place] : kCases)
        EXPECT_EQ(ExtractProjectFileAndLine(trace), place) << trace;
}

TEST_F(ScriptLog, ExceptionsAndMessagesNameTheScriptsLine)
{
    AddInternalCall("Probe::Warn", +[] { LogWarning("from the engine"); });
    AddInternalCall("Probe::Say", +[] { LogMessage("from a script", LogMode::ScriptLog | LogMode::NoNativeLocation); });
    AddInternalCall("Probe::WarnElsewhere", +[] { std::thread([] { LogWarning("from a worker"); }).join(); });
    LoadScripts(R"(using System.Runtime.CompilerServices; class Probe {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Warn();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Say();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WarnElsewhere();
        static void Fail(int x) { throw new InvalidOperationException("outer", new Exception("inner")); }
        static void Throw() { Fail(1); }
        static void Log() { Warn(); }
        static void Print() { Say(); }
        class Sullen : Exception { public override string Message { get { throw new Exception(); } } }
        static void ThrowSullen() { throw new Sullen(); } })");

    EXPECT_EQ(
        Printed([] { CallStatic("Probe", "Throw"); }),
        "InvalidOperationException: outer\nProbe.Fail (Int32) (at Scripts.cs:5)\nProbe.Throw () (at Scripts.cs:6)\n"
        "Caused by Exception: inner\n \n(Filename: Scripts.cs Line: 5)\n\n");
    // The pattern stops before the number after "line ", so edits to this C++ code do not break
    // it.
    EXPECT_THAT(Printed([] { CallStatic("Probe", "Log"); }),
                AllOf(HasSubstr("Probe.Log () (at Scripts.cs:7)\n\n[Tests/Runtime/Mono/ScriptLogTests.cpp line "),
                      HasSubstr("(Filename: Scripts.cs Line: 7)")));
    EXPECT_THAT(Printed([] { CallStatic("Probe", "Print"); }),
                AllOf(Not(HasSubstr("ScriptLogTests")), HasSubstr("(Filename: Scripts.cs Line: 8)")));
    EXPECT_THAT(Printed([] { CallStatic("Probe", "ThrowSullen"); }),
                StartsWith("Couldn't extract exception string from exception"));

    // Neither a worker's message nor one from outside any script has a stack trace.
    EXPECT_THAT(Printed([] { CallStatic("Probe", "WarnElsewhere"); }), Not(HasSubstr("Probe")));
    EXPECT_THAT(Printed([] { LogWarning("alone"); }), StartsWith("alone\n \n(Filename: Tests/"));
}

void RaiseCase(int32_t which)
{
    try {
        // Each raise leaves by throwing, so the cases need no break. The default converts a byte
        // that is not UTF-8, and the script must see no exception from it.
        switch (which) {
        case 0: RaiseNullException();
        case 1: RaiseOutOfRangeException("index %d", 7);
        case 2: RaiseSystemException("ArgumentException", "%s", "bad\xFF");
        // The letters stop one byte short of the limit and the last character takes two bytes, so
        // the limit falls in its middle. The script must get the letters alone, without half a
        // character.
        case 3: RaiseMonoException("%s\u00e9", std::string(ScriptError::kMaxMessageLength - 1, 'a').c_str());
        default: CStringToMonoString("\xFF");
        }
    } catch (const ScriptError& error) {
        // The C++ exception ends here, before it could unwind into the script's frames, and the
        // script catches its counterpart at the call to Raise.
        error.SetPending();
    }
}

TEST_F(ScriptLog, RaisedErrorsReachTheCallingScript)
{
    AddInternalCall("Raiser::Raise", RaiseCase);
    LoadScripts(R"(using System.Runtime.CompilerServices; class Raiser {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Raise(int which);
        static string Catch(int which) {
            try { Raise(which); } catch (Exception e) { return e.GetType() + ":" + e.Message; }
            return "nothing"; } })");

    const std::string kExpected[] = {"System.NullReferenceException:", "System.IndexOutOfRangeException:index 7",
                                     "System.ArgumentException:bad?",
                                     "VornaEngine.VornaException:" + std::string(5118, 'a'), "nothing"};
    for (int32_t which = 0; which < std::ssize(kExpected); ++which)
        EXPECT_EQ(CallForText("Raiser", "Catch", {&which}), kExpected[which]);
}

} // namespace
} // namespace Vorna
