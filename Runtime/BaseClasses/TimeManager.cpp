/*
 * Turns readings of a real clock into the game's frame clock and steps a fixed clock after it.
 * Once per frame Update() picks how far to advance, from a capture rate, a nominal delta or the
 * measured time, and hands the new time to MoveFrameClock(). StepFixed() is then meant to be
 * called until it returns false, which brings the fixed clock up to the frame's. Both copy the
 * clock that applies into m_ActiveTime, which the getters read. m_ZeroTime ties frame time to real
 * time and is rebased when the two part.
 */
#include "Runtime/BaseClasses/TimeManager.h"

#include "Platform/System/Clock.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace Vorna {
namespace {

constexpr float kNominalDeltaTime = 0.02f;
// Also the limit at or below which invDeltaTime becomes 1 instead of a huge or infinite
// reciprocal.
constexpr float kMinDeltaTime = 0.00001f;
constexpr float kMaxDeltaTime = 1.0f / 3;
constexpr float kMinFixedStep = 0.0001f;
constexpr float kMaxFixedStep = 10;
constexpr float kMaxTimeScale = 100;
constexpr float kTimeScaleTolerance = 0.000001f;
// The float nearest 0.2, widened, rather than the double: smoothed deltas keep the values they always had.
constexpr double kSmoothingWeight = 0.2f;

} // namespace

VORNA_REGISTER_CLASS(TimeManager);

TimeManager::TimeManager(ObjectCreation creation) : Super(creation), m_RealClock(GetTimeSinceStartup)
{
    ResetTime();
}

template <class Visitor> void TimeManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTimestep, "Fixed Timestep", MetaFlags::Simple);
    transfer.Transfer(m_TimeScale, "m_TimeScale", MetaFlags::Simple);
}

void TimeManager::OnAfterLoad(LoadMode)
{
    // A damaged scale would ask for fixed steps without end.
    if (!(m_TimeScale <= kMaxTimeScale))
        m_TimeScale = 1;
    m_TimeScaleActive = m_TimeScale;
    // The step is clamped here and then stored back, so a loaded step of 0 becomes 0.0001 in both
    // places and a later reset starts from that.
    SetFixedDeltaTime(m_FixedTimestep);
    m_FixedTimestep = m_FixedTime.deltaTime;
}

void TimeManager::SetRealClock(RealClock clock)
{
    m_RealClock = clock;
    // m_ZeroTime and m_StartupTime are readings of the old clock and mean nothing against the new
    // one.
    ResetTime();
}

void TimeManager::ResetTime()
{
    m_TimeScaleActive = m_TimeScale;
    m_FixedTime = {};
    // Has to follow the clearing of the fixed clock, which wiped its step as well.
    SetFixedDeltaTime(m_FixedTimestep);
    m_DynamicTime = {.deltaTime = kNominalDeltaTime, .invDeltaTime = 1 / kNominalDeltaTime};
    m_ActiveTime = m_DynamicTime;

    // With these flags the first Update() leaves the clock at 0, the second moves it to 0.02 at a
    // scale of 1, and the third is the first to measure real time.
    m_FirstFrameAfterReset = m_UseFixedDeltaNextFrame = m_FirstFixedStep = true;
    m_FrameCount = m_RenderedFrameCount = m_CaptureFramerate = 0;
    m_ZeroTime = m_StartupTime = m_RealClock();
    m_LevelLoadOffset = 0;
    m_LastRealtime = 0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;

    // A capture rate is tested before the flags and leaves them set, so a nominal frame asked for
    // during capture is still due afterwards. At a rate of 25 and a scale of 0.5 each frame adds
    // 0.02.
    if (m_CaptureFramerate > 0)
        SetTime(m_DynamicTime.curFrameTime + 1.0 / m_CaptureFramerate * m_TimeScaleActive);
    else if (std::exchange(m_FirstFrameAfterReset, false))
        return;
    else if (std::exchange(m_UseFixedDeltaNextFrame, false))
        SetTime(m_DynamicTime.curFrameTime + double{kNominalDeltaTime} * m_TimeScaleActive);
    else
        AdvanceByRealTime();
}

// Measures the frame against m_ZeroTime. A frame of 2 seconds counts as a third of a second times
// the scale, and SetTime() drops the rest by moving the origin. A clock that stood still or ran
// backwards still yields a small step forward.
void TimeManager::AdvanceByRealTime()
{
    const double current = m_DynamicTime.curFrameTime;
    const double real = m_RealClock() - m_ZeroTime;
    m_LastRealtime = real;
    const double delta = real - current;
    if (delta > kMaxDeltaTime)
        SetTime(current + double{kMaxDeltaTime} * m_TimeScaleActive);
    else if (delta < kMinDeltaTime)
        SetTime(current + kMinDeltaTime);
    else if (std::abs(m_TimeScaleActive - 1) >= kTimeScaleTolerance)
        SetTime(current + static_cast<float>(delta) * m_TimeScaleActive);
    else
        MoveFrameClock(real); // Keeping the origin keeps the game in step with the real clock.
}

void TimeManager::SetTime(double time)
{
    MoveFrameClock(time);
    // Keeps real time minus origin equal to the frame time. At a scale of 0.5, a frame of 0.02
    // from 10 ends at 10.01, and the next one is measured from 10.01, not 10.02.
    m_ZeroTime = m_RealClock() - time;
}

void TimeManager::MoveFrameClock(double time)
{
    TimeHolder& clock = m_DynamicTime;
    clock.lastFrameTime = std::exchange(clock.curFrameTime, time);
    // A move to time zero reports the nominal delta, so that code dividing by the delta does not
    // meet a zero there.
    clock.deltaTime = time == 0 ? kNominalDeltaTime : static_cast<float>(time - clock.lastFrameTime);
    clock.invDeltaTime = clock.deltaTime > kMinDeltaTime ? 1 / clock.deltaTime : 1;
    // With a smoothed delta of 0.02, a frame of 0.05 gives 0.01 + 0.016 = 0.026. A smoothed delta
    // of zero has no past to blend with and takes the frame's delta as it is.
    const double smoothed = clock.deltaTime * kSmoothingWeight + clock.smoothDeltaTime * (1 - kSmoothingWeight);
    clock.smoothDeltaTime = clock.smoothDeltaTime == 0 ? clock.deltaTime : static_cast<float>(smoothed);
    m_ActiveTime = clock;
}

bool TimeManager::StepFixed()
{
    // The first step after a reset runs at time zero.
    const bool first = std::exchange(m_FirstFixedStep, false);
    // With a step of 0.02 and the frame clock at 0.05, calls after a reset run steps at 0, 0.02
    // and 0.04; the next would be 0.06, so the call returns false and the frame clock becomes
    // active again.
    const double next = m_FixedTime.curFrameTime + (first ? 0 : m_FixedTime.deltaTime);
    m_InsideFixedStep = first || next <= m_DynamicTime.curFrameTime;
    if (m_InsideFixedStep)
        m_FixedTime.lastFrameTime = std::exchange(m_FixedTime.curFrameTime, next);
    m_ActiveTime = m_InsideFixedStep ? m_FixedTime : m_DynamicTime;
    return m_InsideFixedStep;
}

void TimeManager::SetFixedDeltaTime(float step)
{
    // NaN needs its own test, because std::clamp returns it unchanged.
    step = std::isnan(step) ? kNominalDeltaTime : std::clamp(step, kMinFixedStep, kMaxFixedStep);
    m_FixedTime.deltaTime = m_FixedTime.smoothDeltaTime = step;
    m_FixedTime.invDeltaTime = 1 / step;
}

void TimeManager::SetTimeScale(float scale)
{
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(scale < kMaxTimeScale)) {
        LogError("Time.timeScale is out of range. Needs to be between 0.01 and 100.");
        return;
    }
    m_TimeScaleActive = scale;
    SetDirty();
}

double TimeManager::GetRealtime() const
{
    const int32_t version = GetReproductionVersion();
    if (IsReproductionActive() && (version == 1 || version == 2))
        return m_LastRealtime;
    if (std::istream* const in = GetReproductionInStream()) {
        // An answer is read only after its tag has matched; without one, the last frame's real
        // time stands in.
        if (!ReadReproductionTag(*in, "RealTime")) {
            LogError("Grabbing realtime but there are no realtime calls recorded");
            return m_LastRealtime;
        }
        return ReadReproductionRealtime(*in);
    }
    double realtime = m_RealClock() - m_StartupTime;
    if (std::ostream* const out = GetReproductionOutStream()) {
        *out << "RealTime ";
        WriteReproductionRealtime(*out, realtime);
        *out << '\n';
        out->flush();
    }
    return realtime;
}

void TimeManager::WriteReproduction(std::ostream& out)
{
    TimeHolder& clock = m_DynamicTime;
    // ReadReproduction() reads these fields in the same order, so a change to one must be made in
    // both.
    out << "Time\n";
    WriteReproductionDouble(out, clock.curFrameTime);
    WriteReproductionDouble(out, clock.lastFrameTime);
    WriteReproductionFloat(out, clock.deltaTime);
    WriteReproductionFloat(out, clock.smoothDeltaTime);
    WriteReproductionFloat(out, clock.invDeltaTime);
    WriteReproductionRealtime(out, m_LastRealtime);
    out << '\n';
    out.flush();
    // The writes may have altered the frame clock, so the active copy is taken again and the
    // recording run computes with what playback will see.
    m_ActiveTime = clock;
}

void TimeManager::ReadReproduction(std::istream& in)
{
    if (!ReadReproductionTag(in, "Time"))
        ReproductionFatalError("Error reading reproduce log");
    TimeHolder& clock = m_DynamicTime;
    clock.curFrameTime = ReadReproductionDouble(in);
    clock.lastFrameTime = ReadReproductionDouble(in);
    clock.deltaTime = ReadReproductionFloat(in);
    clock.smoothDeltaTime = ReadReproductionFloat(in);
    clock.invDeltaTime = ReadReproductionFloat(in);
    m_LastRealtime = ReadReproductionRealtime(in);
    m_ActiveTime = clock;
}

} // namespace Vorna
