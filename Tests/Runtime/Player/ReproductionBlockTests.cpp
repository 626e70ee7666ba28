/*
 * Checks the text log that records a run's time, input and GUI events frame by frame and plays
 * them back. Some tests write and read single blocks through a string stream. The others go
 * through Start(), which leaves an instructions file in the temporary folder, naming the output
 * folder and the mode, and then opens the log. An open log is shared state, so a test that starts
 * again has to close it first. Exits asked for by the log arrive as exceptions, which lets a test
 * check the exit code.
 */
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerReproduction.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <sstream>

namespace Vorna {
namespace {

// Thrown in place of ending the process, and caught by ExitCodeOf().
struct ExitRequest {
    int code;
};

/// The GUI manager of a running game.
class WithGUIManager : public EngineFixture {
protected:
    // A base of its own, so that the manager exists before ReproductionBlocks binds its gui
    // reference to it.
    WithGUIManager() { GUIManager::Initialize(); }
    ~WithGUIManager() override { GUIManager::Cleanup(); }
};

/// The managers of a running game, with the reproduction log's exits turned into exceptions.
class ReproductionBlocks : public WithGUIManager {
protected:
    ReproductionBlocks()
    {
        SetReproductionHost({.getFrameCount = [] { return GetTimeManager().GetFrameCount(); },
                             .exitProcess = [](int code) { throw ExitRequest{code}; }});
    }
    ~ReproductionBlocks() override
    {
        // The log is closed while its host is still set and, as members are destroyed after this
        // body, while the output folder still exists.
        CloseReproductionLog();
        SetReproductionHost({});
    }

    // Without a log text nothing is put in the output folder, as for recording. For playback the
    // log has to lie there before InitReproductionLog() looks for it.
    void Start(std::string_view mode, std::string_view log = {})
    {
        if (!log.empty())
            output.Write("Reproduction.log", log);
        temporary.Write(kReproductionInstructionsName, output.GetPath() + "\n" + std::string(mode) + "\n");
        InitReproductionLog();
    }

    // Gives -1 when the step returns without asking for an exit. The parameter is a plain function
    // pointer, so only lambdas without captures fit.
    static int ExitCodeOf(void (*step)())
    {
        try {
            step();
        } catch (const ExitRequest& exit) {
            return exit.code;
        }
        return -1;
    }

    static InputEvent MakeEvent(InputEventType type, float x, uint16_t character, int16_t keyCode)
    {
        InputEvent event;
        event.type = type;
        // The fraction is finer than the log's thousandths: 20.0004 is written as 20000.
        event.mousePosition = {x, 20.0004f};
        event.delta = {-1.5f, 0};
        event.button = 1;
        event.modifiers = kModifierShift;
        event.pressure = 1;
        event.clickCount = 2;
        event.character = character;
        event.keyCode = keyCode;
        event.reserved[5] = 1; // Not logged.
        return event;
    }

    TemporaryFolder temporary;
    TemporaryFolder output;
    // Has to follow the folder it takes its path from, since members are initialized in the order
    // of their declaration.
    ScopedEnvironment temporaryVariable{"TEMP", temporary.GetPath()};
    TimeManager& time = GetTimeManager();
    InputManager& input = GetInputManager();
    GUIManager& gui = *GetGUIManager();
};

TEST_F(ReproductionBlocks, AFramesBlocksReadBackAsTheRecordingRunSawThem)
{
    time.SetCaptureFramerate(30);
    time.Update();
    time.Update();
    input.SetKeyState(KeyCode{97}, true);
    input.SetKeyState(KeyCode{286}, true);
    input.SetMousePosition({10.0004f, 300.5f});
    input.SetMouseDelta({1.25f, -2, 3});
    // The second character takes two bytes in UTF-8, so the text has to survive as bytes and not
    // just as ASCII.
    input.AppendInputString("h\xC3\xA9");
    input.ProcessInput();
    gui.QueueEvent(MakeEvent(InputEventType::KeyDown, 5, 'h', 104));

    std::stringstream log;
    // The blocks carry no index, so they are read back below in this same order.
    time.WriteReproduction(log);
    input.WriteReproduction(log);
    gui.WriteEventsToLog(log);
    const double recordedTime = time.GetCurTime();
    const float recordedDelta = time.GetDeltaTime();
    const Vector3f recordedMouse = input.GetMousePosition();
    // The unrounded 10.0004 would fail here, as EXPECT_FLOAT_EQ allows only a few millionths at
    // this size.
    EXPECT_FLOAT_EQ(recordedMouse.x, 10.0f); // The recording run goes on with the logged value.

    // Another run with other state reads the same frame.
    time.Update();
    input.InputEndFrame();
    input.SetKeyState(KeyCode{97}, false);
    input.SetMousePosition({0, 0});
    // These must be replaced by the logged event, not joined by it: the queue holds one event
    // after the read.
    gui.QueueEvent(MakeEvent(InputEventType::MouseDown, 1, 0, 0));
    gui.QueueEvent(MakeEvent(InputEventType::MouseUp, 1, 0, 0));

    log.seekg(0);
    time.ReadReproduction(log);
    input.ReadReproduction(log);
    gui.ReadEventsFromLog(log);
    EXPECT_EQ(time.GetCurTime(), recordedTime);
    EXPECT_EQ(time.GetDeltaTime(), recordedDelta);
    // One key is checked as held and the other as pressed in this frame, and both states have to
    // come back.
    EXPECT_TRUE(input.GetKey(KeyCode{97}) && input.GetKeyDown(KeyCode{286}));
    EXPECT_EQ(input.GetMousePosition(), recordedMouse);
    EXPECT_EQ(input.GetMouseDelta(), Vector3f(1.25f, -2, 0)); // The wheel is not logged.
    EXPECT_EQ(input.GetInputString(), "h\xC3\xA9");
    ASSERT_EQ(gui.GetQueuedEventCount(), 1u);
    // Nothing but white space may be left, which proves that the readers consumed all that the
    // writers wrote.
    log >> std::ws;
    EXPECT_TRUE(log.eof() || log.peek() == std::char_traits<char>::eof());
}

// After the count come type, position, delta, button and modifiers, pressure, click count,
// character and key code. Positions, deltas and pressure are in thousandths, so x = 5 gives 5000,
// -1.5 gives -1500 and a pressure of 1 gives 1000.
TEST_F(ReproductionBlocks, TheEventsBlockHoldsElevenValuesPerEventAndTheLastEvent)
{
    gui.QueueEvent(MakeEvent(InputEventType::KeyDown, 5, 'h', 104));
    // The key code of -1 is logged as an unsigned 16-bit number, 65535.
    gui.QueueEvent(MakeEvent(InputEventType::KeyUp, 6, 0, -1));
    std::ostringstream log;
    gui.WriteEventsToLog(log);
    const std::string event = "-1500 0 1 1 1000 2 ";
    // The count is 2 although three events follow: the last one is written once more after the
    // queue.
    EXPECT_EQ(log.str(), "Events\n2\n"
                         "4 5000 20000 " +
                             event + "104 104 " + "5 6000 20000 " + event + "0 65535 " + "5 6000 20000 " + event +
                             "0 65535 \n");
}

TEST_F(ReproductionBlocks, LoggedFramesNeitherStampInputTimesNorLetWindowEventsIn)
{
    gui.QueueEvent(MakeEvent(InputEventType::KeyDown, 5, 'h', 104));
    const float before = gui.GetLastInputTime();
    Start("-recordInput");
    // Moves the clock far ahead, so that a fresh stamp taken from it would differ from the one
    // before.
    time.SetRealClock([] { return 1000.0; });
    gui.QueueEvent(MakeEvent(InputEventType::MouseDown, 5, 0, 0));
    EXPECT_EQ(gui.GetLastInputTime(), before);
}

TEST_F(ReproductionBlocks, RealTimeQueriesAreRecordedAndPlayedBack)
{
    Start("-recordInput");
    time.SetRealClock([] { return 2.5; });
    EXPECT_EQ(time.GetRealtime(), 0);
    FlushReproductionLog();
    // The recorder puts no space between the version and the first tag. The playback text below
    // has one, and both forms are read.
    EXPECT_EQ(output.Read("Reproduction.log"), "Version 5RealTime 0 \n");
    CloseReproductionLog();

    // Times are whole microseconds: 4096000000 is 4096 seconds, a number too large for a signed
    // 32-bit integer. Each query takes the next entry.
    Start("-reproduceInput", "Version 5 RealTime 4096000000 \nRealTime 1500000 \n");
    EXPECT_EQ(time.GetRealtime(), 4096.0);
    EXPECT_EQ(time.GetRealtime(), 1.5);
    const LogCapture log;
    EXPECT_EQ(time.GetRealtime(), 0); // None left: the last frame's.
    EXPECT_TRUE(log.Contains("Grabbing realtime but there are no realtime calls recorded"));
}

// The step exits with 0 once nothing follows the frame's end. If another block follows, as Time
// does in the second case, the run goes on and the result is -1. Anything before EndOfFrame is
// skipped with a message, and a log that runs out while skipping also ends with 0.
TEST_F(ReproductionBlocks, PlaybackEndsRightAfterTheLastFrame)
{
    struct Case {
        const char* log;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"Version 5EndOfFrame\n", 0, nullptr},
        {"Version 5EndOfFrame\nTime\n", -1, nullptr},
        {"Version 5Input EndOfFrame\n", 0, "Forwarding to next EndOfFrame."},
        {"Version 5Input 1 2\n", 0, "Forwarding to next EndOfFrame."},
        {"Version 5", 0, "Forwarding to next EndOfFrame."},
    };
    for (const Case& test : cases) {
        Start("-reproduceInput", test.log);
        // Captures only from here on, so that messages from Start() don't count.
        const LogCapture log;
        EXPECT_EQ(ExitCodeOf(CheckReproductionEndOfFrame), test.exitCode) << test.log;
        if (test.message)
            EXPECT_TRUE(log.Contains(test.message)) << test.log;
        else
            EXPECT_FALSE(log.Contains("Forwarding to next EndOfFrame.")) << test.log;
        CloseReproductionLog();
    }
}

// Unlike a log that ends between frames, which exits with 0, a log that breaks off within a
// frame's data exits with 1.
TEST_F(ReproductionBlocks, ALogCutInsideABlockIsFatal)
{
    const std::string time = "Version 5Time\n1 2 3 4 5 6 \n";
    // The cuts fall after two of the six time values, right after a block's tag, and after a count
    // of three events with none following.
    const std::string logs[] = {
        "Version 5Time\n1 2 ",
        time + "Input\n",
        time + "Events\n",
        time + "Events\n3\n",
    };
    for (const std::string& text : logs) {
        Start("-reproduceInput", text);
        const LogCapture log;
        EXPECT_EQ(ExitCodeOf([] {
                      ReproductionLogTime();
                      ReproductionLogInput();
                  }),
                  1)
            << text;
        CloseReproductionLog();
    }
}

TEST_F(ReproductionBlocks, TheHeartbeatKeyIsDownForOneFrameInHalfASecondWhileRecording)
{
    Start("-recordInput");
    int beats = 0;
    for (int frame = 0; frame < 3; ++frame) {
        ReproductionHeartbeat();
        // Adds 1 if the key went down in this frame. InputEndFrame() then clears that state, or
        // the same beat would be counted again.
        beats += input.GetKeyDown(KeyCode{286});
        input.InputEndFrame();
    }
    // Frames that follow at once share one beat at most.
    EXPECT_LE(beats, 1);
    EXPECT_EQ(GetPacingFrameRate(), 20);
}

TEST_F(ReproductionBlocks, WithTheReferenceDeviceOnlyHeartbeatFramesAreShown)
{
    EXPECT_TRUE(ShouldPresentReproductionFrame());
    // Written by hand because Start() has no room for the third line, the option that forces the
    // reference device.
    temporary.Write(kReproductionInstructionsName, output.GetPath() + "\n-recordInput\n-force-d3d9-ref\n");
    InitReproductionLog();
    EXPECT_TRUE(IsReferenceDeviceForced());
    EXPECT_FALSE(ShouldPresentReproductionFrame());
    // The heartbeat's key, set directly so that the test doesn't depend on the clock.
    input.SetKeyState(KeyCode{286}, true);
    EXPECT_TRUE(ShouldPresentReproductionFrame());
    input.SetKeyState(KeyCode{286}, false);
    // Releasing the key isn't enough for a new frame: the press counts as this frame's until the
    // frame ends.
    input.InputEndFrame();
    EXPECT_FALSE(ShouldPresentReproductionFrame());
}

} // namespace
} // namespace Vorna
