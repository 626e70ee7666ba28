#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"

#include <iosfwd>

namespace Vorna {

/// The game's clocks, in seconds: the frame clock, and the fixed-step clock that trails it by less than one step.
/// Main thread only.
class TimeManager final : public GlobalGameManager {
    VORNA_CLASS(TimeManager, GlobalGameManager)

public:
    explicit TimeManager(ObjectCreation creation);

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;

    /// Starts a frame.
    void Update();
    /// True when a fixed step is due: the fixed clock has advanced and is the active one until this returns false.
    bool StepFixed();
    /// Sets all clocks to zero and restores the stored time scale and fixed step.
    void ResetTime();
    /// Advances the frame clock to `time`. The next frame is measured from now.
    void SetTime(double time);
    /// Makes the next frame a nominal one, however long it takes to come.
    void UseFixedDeltaNextFrame() { m_UseFixedDeltaNextFrame = true; }
    void DidLoadLevel() { m_LevelLoadOffset = -m_DynamicTime.curFrameTime; }

    // These read the active clock: the fixed one during a fixed step, else the frame's.
    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curFrameTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }

    bool IsInsideFixedStep() const { return m_InsideFixedStep; }
    double GetFixedTime() const { return m_FixedTime.curFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    /// Clamped to between 0.0001 and 10.
    void SetFixedDeltaTime(float step);

    float GetTimeScale() const { return m_TimeScaleActive; }
    /// A scale of 100 or more is refused with an error.
    void SetTimeScale(float scale);

    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int32_t GetCaptureFramerate() const { return m_CaptureFramerate; }
    /// While the rate is positive, every frame lasts its reciprocal whatever the real time.
    void SetCaptureFramerate(int32_t rate) { m_CaptureFramerate = rate; }

    /// Unscaled seconds since the last reset. While the reproduction log records, every query is written to it; while
    /// it plays back, the recorded answers are read in their place.
    double GetRealtime() const;

    /// The frame's "Time" block of the reproduction log. Writing stores back the values that playback will read.
    void WriteReproduction(std::ostream& out);
    void ReadReproduction(std::istream& in);

    using RealClock = double (*)();
    /// Replaces the source of real time, and resets.
    void SetRealClock(RealClock clock);

private:
    struct TimeHolder {
        double curFrameTime = 0;
        double lastFrameTime = 0;
        float deltaTime = 0;
        float smoothDeltaTime = 0;
        float invDeltaTime = 0;
    };

    void AdvanceByRealTime();
    void MoveFrameClock(double time);

    RealClock m_RealClock;
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset = true;
    bool m_UseFixedDeltaNextFrame = true;
    bool m_FirstFixedStep = true;
    bool m_InsideFixedStep = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderedFrameCount = 0;
    int32_t m_CaptureFramerate = 0;
    double m_ZeroTime = 0; ///< The real time at which the frame clock would have read zero.
    double m_StartupTime = 0;
    double m_LevelLoadOffset = 0;
    double m_LastRealtime = 0; ///< The real time measured by the last frame that advanced by it.
    float m_TimeScaleActive = 1;
    float m_TimeScale = 1;
    float m_FixedTimestep = 0.02f;
};

inline TimeManager& GetTimeManager()
{
    return GetManager<TimeManager>();
}

} // namespace Vorna
