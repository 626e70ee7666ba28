#include "Tests/Runtime/Player/EngineStartUp.h"

#include "Platform/Desktop/EventSource.h"
#include "Platform/Desktop/Events.h"
#include "Runtime/Application/Application.h"
#include "Runtime/Application/Levels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/MessageLoop.h"
#include "Runtime/Player/PauseAndQuit.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screen/PlayerScreen.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <functional>
#include <gmock/gmock.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Vorna {
namespace {

constexpr char kTurn[] = "(turn)";

/// Counts the message loop's turns into the device's calls, and asks the game to quit in the turn given. Its
/// descriptor always has input, so the loop never sleeps while it lives.
class LoopTurns {
public:
    LoopTurns(RecordingDevice& device, int32_t closingTurn)
        : m_Source(m_Descriptor, [this, &device, closingTurn] {
              device.calls.emplace_back(kTurn);
              if (++m_Turns == closingTurn)
                  PostEvent(CloseRequest{});
          })
    {
        eventfd_write(m_Descriptor, 1);
    }
    ~LoopTurns() { close(m_Descriptor); }
    LoopTurns(const LoopTurns&) = delete;
    LoopTurns& operator=(const LoopTurns&) = delete;

private:
    int m_Descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int32_t m_Turns = 0;
    EventSource m_Source;
};

/// A game of two levels on a device that keeps each presented frame waiting until something shows it.
class WaitingFrame : public EngineStartUp {
protected:
    WaitingFrame()
    {
        game.AddLevel("Track").AddGameObject("Car");
        EXPECT_EQ(Start(), "");
        PlayerLoadFirstLevel();
        (*device)->HoldPresentedFrames();
        screen.emplace();
    }

    ~WaitingFrame() override
    {
        screen.reset();
        SetTargetFrameRate(-1);
        SetPlayerPausedFlag(false);
        log.Take();
    }

    /// As the player loop ends a frame.
    static void LeaveFrameWaiting(void (*shown)() = nullptr)
    {
        GetGfxDevice().EndFrame();
        GetGfxDevice().PresentFrameLater(shown);
    }

    /// The device's calls from `action`, which starts with a frame waiting unless the player makes its own.
    std::vector<std::string> RecordCalls(const std::function<void()>& action, bool leavesItsOwnFrame)
    {
        if (!leavesItsOwnFrame)
            LeaveFrameWaiting();
        (*device)->TakeCalls();
        action();
        return (*device)->TakeCalls();
    }

    /// Whether a present comes before the `nth` of `call`, counted from 0, or at all when there are fewer.
    static bool IsPresentedBefore(const std::vector<std::string>& calls, std::string_view call, int32_t nth = 0)
    {
        const auto present = std::ranges::find(calls, "PresentFrame");
        auto marker = calls.begin();
        for (int32_t i = 0; i <= nth && marker != calls.end(); ++i)
            marker = std::find(i == 0 ? marker : marker + 1, calls.end(), call);
        return present < marker;
    }

    std::optional<PlayerScreen> screen; ///< In batch mode, without a window.
};

TEST_F(WaitingFrame, IsShownBeforeThePlayerChangesTheScreenOrRedrawsOrWaits)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        bool leavesItsOwnFrame;
        std::string_view followingCall; ///< What must come after the present.
        int32_t nth;
    };
    const Case kCases[] = {
        {"a change of resolution", [&] { screen->SetResolution({{640, 480}, false}); }, false, "ResetApiState", 0},
        {"a paused redraw", [] { RedrawPausedFrame(); }, false, "BeginFrame", 0},
        // The close is handled before the loop's first turn, and the loop ends.
        {"the end of the loop",
         [&] {
             PostEvent(CloseRequest{});
             PlayerMessageLoop(*screen);
         },
         false, kTurn, 0},
        {"a paused turn of the loop",
         [&] {
             SetPlayerPause(true);
             const LoopTurns turns(**device, 2);
             PlayerMessageLoop(*screen);
         },
         false, kTurn, 1},
        {"the wait between frames",
         [&] {
             SetTargetFrameRate(1);
             const LoopTurns turns(**device, 2);
             PlayerMessageLoop(*screen);
         },
         true, kTurn, 1},
    };
    for (const Case& each : kCases) {
        const std::vector<std::string> calls = RecordCalls(each.action, each.leavesItsOwnFrame);
        EXPECT_TRUE(IsPresentedBefore(calls, each.followingCall, each.nth))
            << each.name << ": " << testing::PrintToString(calls);
        SetTargetFrameRate(-1);
        SetPlayerPausedFlag(false);
        GetInputManager().SetShouldQuit(false);
    }
}

TEST_F(WaitingFrame, IsShownBeforeThePlayerTurnsOrReleasesItsWindow)
{
    const std::pair<const char*, std::function<void()>> kChanges[] = {
        {"to the background", [&] { screen->SetInBackground(true); }},
        {"to the foreground", [&] { screen->SetInBackground(false); }},
        {"to the front", [&] { screen->BringToFront(); }},
        {"released", [&] { screen->ReleaseWindow(); }},
    };
    const VirtualDesktop desktop;
    ASSERT_TRUE(screen->CreateMainWindow("Game", {64, 64}));
    for (const auto& [name, change] : kChanges)
        EXPECT_THAT(RecordCalls(change, false), testing::Contains("PresentFrame")) << name;
    screen->DestroyMainWindow();
}

TEST_F(WaitingFrame, OfTheLastLevelIsShownAndLoggedAsItsOwnBeforeALoad)
{
    LeaveFrameWaiting(&NoteFramePresented);
    testing::internal::CaptureStdout();
    GetPlayerLevelState().pending = LevelRequest{.index = 1, .path = "level0"};
    PerformPendingLevelLoad();
    GetGfxDevice().ShowWaitingFrame();
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_THAT(console, testing::HasSubstr("Presented the first frame of Menu\n"));
    EXPECT_THAT(console, testing::Not(testing::HasSubstr("of Track")));
}

TEST_F(WaitingFrame, IsShownBeforeALevelIsAddedToIt)
{
    static size_t gameObjectsShown = 0;
    LeaveFrameWaiting([] { gameObjectsShown = FindObjectsOfType<GameObject>().size(); });
    GetPlayerLevelState().pending = LevelRequest{.index = 1, .path = "level0", .additive = true};
    PerformPendingLevelLoad();
    GetGfxDevice().ShowWaitingFrame();
    EXPECT_EQ(gameObjectsShown, 0u);
    EXPECT_EQ(FindObjectsOfType<GameObject>().size(), 1u);
}

} // namespace
} // namespace Vorna
