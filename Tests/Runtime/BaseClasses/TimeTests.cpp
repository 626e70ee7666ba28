/*
 * Drives the engine's clock by hand and checks frame lengths, fixed steps and delayed calls
 * against exact times. The time fixture replaces the real clock with a variable, so no test waits
 * or depends on the machine's speed. The delayed call fixture builds on it: calls write letters
 * into a string, and one pass sets the time, runs the manager and returns what was written.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <deque>

namespace Vorna {
namespace {

// Lives outside the fixture so that the clock function can read it without capturing anything.
double gRealTime = 0;

class TimeTest : public EngineFixture {
protected:
    TimeTest()
    {
        // Starts away from zero, which shows that real time is counted from the start: three
        // frames of 5, 5 and 0.07 seconds give 10.07, not 110.07.
        gRealTime = 100;
        time.SetRealClock([] { return gRealTime; });
    }

    /// Gives the frame's length in game time.
    double RunFrame(double realSeconds)
    {
        const double before = time.GetCurTime();
        gRealTime += realSeconds;
        time.Update();
        return time.GetCurTime() - before;
    }

    int CountFixedSteps()
    {
        int count = 0;
        // StepFixed moves the current time to the step it runs. Calling it until it returns false
        // also brings back the frame's own time.
        while (time.StepFixed())
            ++count;
        return count;
    }

    TimeManager& time = GetTimeManager();
};

TEST_F(TimeTest, StartsWithAStillFrameAndANominalOne)
{
    EXPECT_EQ(RunFrame(5), 0);
    EXPECT_EQ(CountFixedSteps(), 1);
    EXPECT_EQ(time.GetFixedTime(), 0);
    // The second frame takes the nominal 0.02 whatever the real clock says. Measuring starts with
    // the third.
    EXPECT_FLOAT_EQ(RunFrame(5), 0.02);
    EXPECT_EQ(CountFixedSteps(), 1);
    time.DidLoadLevel();

    EXPECT_FLOAT_EQ(RunFrame(0.07), 0.07);
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), 0.03);
    ASSERT_TRUE(time.StepFixed());
    // The frame ends at 0.02 + 0.07 = 0.09. Steps at 0 and 0.02 have run, so this one is at 0.04,
    // and those at 0.06 and 0.08 are the two counted below.
    EXPECT_FLOAT_EQ(time.GetCurTime(), 0.04);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02);
    EXPECT_EQ(CountFixedSteps(), 2);
    EXPECT_FLOAT_EQ(time.GetTimeSinceLevelLoad(), 0.07);
    EXPECT_FLOAT_EQ(time.GetRealtime(), 10.07);
    EXPECT_EQ(time.GetFrameCount(), 3);
}

TEST_F(TimeTest, ClampsScalesAndCapturesFrames)
{
    // Uses up the still frame and the nominal one, which would ignore the real lengths in the
    // table.
    RunFrame(0);
    RunFrame(0);
    const struct {
        float scale;
        // Real time is limited to 1/3 second before scaling, so 9 seconds at scale 3 give 1. A
        // frame of no real length still advances by 0.00001, even at scale 0.
        double real, expected;
    } frames[] = {{1, 2, 1.0 / 3}, {1, 0.1, 0.1},   {2, 0.1, 0.2}, {3, 9, 1},
                  {0, 0.1, 0},     {0, 0, 0.00001}, {1, 0.1, 0.1}};
    for (const auto& frame : frames) {
        time.SetTimeScale(frame.scale);
        EXPECT_NEAR(RunFrame(frame.real), frame.expected, 1e-7) << frame.scale << " x " << frame.real;
    }

    time.SetTimeScale(2);
    time.UseFixedDeltaNextFrame();
    // The 60 real seconds are ignored. The nominal step gives 0.02 * 2 = 0.04, and capturing at 25
    // frames per second gives 1/25 * 2 = 0.08.
    EXPECT_FLOAT_EQ(RunFrame(60), 0.04);
    time.SetCaptureFramerate(25);
    EXPECT_FLOAT_EQ(RunFrame(60), 0.08);
}

TEST_F(TimeTest, KeepsItsSettingsInRange)
{
    LogCapture log;
    time.SetTimeScale(99.9f);
    // Refused with one message, not clamped, so the earlier 99.9 stays.
    time.SetTimeScale(100);
    EXPECT_EQ(time.GetTimeScale(), 99.9f);
    EXPECT_EQ(log.Take().size(), 1u);
    for (const auto& [wanted, step] : {std::pair(0.0f, 0.0001f), {NAN, 0.02f}, {20.0f, 10.0f}}) {
        time.SetFixedDeltaTime(wanted);
        EXPECT_EQ(time.GetFixedDeltaTime(), step);
    }

    // Raw bytes go round the setters, so the stored step of -1 has to be brought into range while
    // loading.
    const float stored[] = {-1, 1e30f};
    ReadObjectFromBytes(time, {reinterpret_cast<const uint8_t*>(stored), sizeof stored});
    time.OnAfterLoad(LoadMode::FromDisk);
    time.ResetTime();
    EXPECT_EQ(time.GetFixedDeltaTime(), 0.0001f);
    EXPECT_EQ(time.GetTimeScale(), 1);
}

constexpr DelayedCallMode kUpdate = DelayedCallMode::AfterUpdate;

class DelayedCallTest : public TimeTest {
protected:
    /// Notes its letter when it runs, and the capital when it is cleaned up.
    struct Call {
        char letter;
        std::string* record;
        std::function<void()> action;
    };

    // Clearing runs the cleanup of pending calls, which writes to record and reads m_Calls. It has
    // to happen here, before those members are destroyed.
    ~DelayedCallTest() override { calls.ClearAll(); }

    static void RunCall(Object*, void* data)
    {
        const Call& call = *static_cast<Call*>(data);
        *call.record += call.letter;
        if (call.action)
            call.action();
    }

    static bool HasLetter(void* data, const void* letter)
    {
        return static_cast<Call*>(data)->letter == *static_cast<const char*>(letter);
    }

    Call& Schedule(char letter, float delay, float repeatRate = 0, DelayedCallMode mode = kUpdate)
    {
        const DelayedCleanup cleanup = [](void* data) {
            const Call& call = *static_cast<Call*>(data);
            *call.record += static_cast<char>(std::toupper(call.letter));
        };
        // The manager keeps the address of this entry. A deque does not move its elements when it
        // grows at the end, as a vector could.
        Call& call = m_Calls.emplace_back(Call{letter, &record});
        ScheduleDelayedCall(RunCall, owner, delay, &call, repeatRate, cleanup, mode);
        return call;
    }

    void Cancel(char letter) { calls.CancelCallDelayed(owner, RunCall, HasLetter, &letter); }

    std::string RunPass(double now, DelayedCallMode mask = kUpdate)
    {
        time.SetTime(now);
        calls.Update(mask);
        // Empties the record, so a pass reports only what was noted since the one before,
        // including cleanups caused by Cancel.
        return std::exchange(record, {});
    }

    DelayedCallManager& calls = GetDelayedCallManager();
    int32_t owner = MakeGameObject().GetInstanceID();
    std::string record;

private:
    std::deque<Call> m_Calls;
};

TEST_F(DelayedCallTest, RunsDueCallsOfItsModeByTimeThenByOrder)
{
    Schedule('n', NAN);
    Schedule('a', 2);
    Schedule('b', 1);
    Schedule('c', 1);
    Schedule('d', 0);
    Schedule('e', -10);
    Schedule('f', 0, 0, DelayedCallMode::EndOfFrame);
    // The earlier due time wins over the order of scheduling, so e at -10 runs before d at 0. At
    // equal times, as with b and c, the order of scheduling decides. The call with a NAN delay
    // appears in no pass.
    EXPECT_EQ(RunPass(0), "eEdD");
    EXPECT_EQ(RunPass(1), "bBcC");
    EXPECT_EQ(RunPass(3, DelayedCallMode::EndOfFrame), "fF");
    EXPECT_EQ(RunPass(3), "aA");
}

TEST_F(DelayedCallTest, CallbacksMayScheduleAndCancel)
{
    Schedule('a', 0).action = [this] {
        Cancel('b');
        Schedule('d', 0);
    };
    Schedule('b', 0);
    Schedule('c', 0, 0.25f).action = [this] { Cancel('c'); };
    // Cancelling b cleans it up while a is still running, hence B before A. The new d waits for
    // the next pass although it is already due, and c stops itself after one run.
    EXPECT_EQ(RunPass(0), "aBAcC");
    EXPECT_TRUE(calls.HasDelayedCall(owner, RunCall, HasLetter, "d"));
    EXPECT_FALSE(calls.HasDelayedCall(owner, RunCall, HasLetter, "c"));
    EXPECT_EQ(RunPass(0), "dD");
}

TEST_F(DelayedCallTest, RepeatingCallsCatchUpUnlessTheyCannotAdvance)
{
    Schedule('a', 1, 1);
    Schedule('b', 2.5f);
    // Runs in order of due time: a at 1 and 2, b at 2.5, then a at 3 and 4.
    EXPECT_EQ(RunPass(4), "aabBaa");
    Cancel('a');

    EXPECT_EQ(RunPass(1e6), "A");
    Schedule('t', 0, 0.00002f);
    // The call is still due at the same time in the next pass, so it runs once per pass. Catching
    // up would never end.
    EXPECT_EQ(RunPass(1e6), "t");
    EXPECT_EQ(RunPass(1e6), "t");
}

TEST_F(DelayedCallTest, ARepeatingCallWithoutADelayCountsItsPeriodsFromNow)
{
    Schedule('a', 0, 0.25f);
    Schedule('b', 0);
    EXPECT_EQ(RunPass(0), "abB");
    EXPECT_EQ(RunPass(0.2), "");
    // The periods end at 0.25 and 0.5, so both are made up in this pass.
    EXPECT_EQ(RunPass(0.5), "aa");
}

TEST_F(DelayedCallTest, PollsOnceInEachLaterFrame)
{
    Schedule('p', 0, -1, kUpdate | DelayedCallMode::WaitForNextFrame);
    EXPECT_EQ(RunPass(0), "");
    for (int frame = 0; frame < 2; ++frame) {
        // Only starts a new frame. RunPass puts the time back to 0, so the frame and not the time
        // makes the call due again.
        time.Update();
        EXPECT_EQ(RunPass(0), "p");
        EXPECT_EQ(RunPass(0), "");
    }
}

TEST_F(DelayedCallTest, CancelsByObjectAndDropsTheCallsOfADestroyedOne)
{
    Schedule('a', 3, 1);
    DestroyObjectDelayed(FindObject(owner), 2);
    // Keeps a reference to the old object and makes a new one the owner, so the calls for b and c
    // belong to the new object.
    const PPtr<Object> doomed(std::exchange(owner, MakeGameObject().GetInstanceID()));
    Schedule('b', 1);
    Schedule('c', 1);
    // Names no letter, so both calls of the new owner go, while a, which belongs to the old one,
    // stays.
    calls.CancelCallDelayed2(owner, nullptr, RunCall);
    EXPECT_EQ(RunPass(1.9), "BC");
    EXPECT_TRUE(doomed.IsValid());
    // The destruction due at 2 comes before a's turn at 3. The call is cleaned up without having
    // run.
    EXPECT_EQ(RunPass(5), "A");
    EXPECT_FALSE(doomed.IsValid());
}

} // namespace
} // namespace Vorna
