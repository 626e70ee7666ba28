#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Network/ViewFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

class StatePass : public ViewFixture {
protected:
    StatePass()
    {
        GetTimeManager().SetRealClock([] { return s_RealTime; });
    }

    /// Moves the view, lets the real clock run on, and gives the server a frame.
    std::vector<uint8_t> Frame(NetworkView& view, RawPeer& raw, double seconds)
    {
        view.QueryComponent<Transform>()->SetPosition({float(s_RealTime), 0, 0});
        s_RealTime += seconds;
        server.NetworkUpdate();
        UpdateForAWhile();
        return TakeStateMessages(raw);
    }

    static inline double s_RealTime = 100;
};

TEST_F(StatePass, FollowsTheSendRateOfTheRealClockOnceThereArePlayers)
{
    using enum NetworkMessageID;
    StartServer();
    server.SetSendRate(15);
    NetworkView& view = MakeView(NetworkViewID::Allocated(5));
    RawPeer& raw = JoinRawPlayer();

    // The first pass after a start comes at once; the next once 1/15 s has passed, not before.
    EXPECT_THAT(Frame(view, raw, 0), testing::ElementsAre(ToUnderlying(StateInitial)));
    EXPECT_THAT(Frame(view, raw, 0.05), testing::IsEmpty());
    EXPECT_THAT(Frame(view, raw, 0.05), testing::ElementsAre(ToUnderlying(StateUpdate)));
    EXPECT_THAT(Frame(view, raw, 0.01), testing::IsEmpty());

    // Nothing is sent for a group switched off for everyone.
    view.SetGroup(3);
    server.SetSendingGlobal(3, false);
    EXPECT_THAT(Frame(view, raw, 1), testing::IsEmpty());
    server.SetSendingGlobal(3, true);
    EXPECT_THAT(Frame(view, raw, 1), testing::ElementsAre(ToUnderlying(StateUpdate)));
}

} // namespace
} // namespace Vorna
