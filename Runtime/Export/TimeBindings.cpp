/*
 * Gives scripts the engine's clock as the static class Time, with each property forwarded to the
 * TimeManager that GetTimeManager returns.
 */
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Export/Frame/Members.h"

namespace Vorna {
namespace {

void BindTime(ScriptApi& api)
{
    using Clock = Through<&GetTimeManager>;
    // Only fixedDeltaTime, timeScale and captureFramerate have setters. Their values reach
    // TimeManager as the script wrote them, so any limit on them has to be kept there.
    api.Class("static class Time")
        .Members({
            Clock::Property<&TimeManager::GetCurTime>("time"),
            Clock::Property<&TimeManager::GetTimeSinceLevelLoad>("timeSinceLevelLoad"),
            Clock::Property<&TimeManager::GetDeltaTime>("deltaTime"),
            Clock::Property<&TimeManager::GetSmoothDeltaTime>("smoothDeltaTime"),
            Clock::Property<&TimeManager::GetFixedTime>("fixedTime"),
            Clock::Property<&TimeManager::GetFixedDeltaTime, &TimeManager::SetFixedDeltaTime>("fixedDeltaTime"),
            Clock::Property<&TimeManager::GetTimeScale, &TimeManager::SetTimeScale>("timeScale"),
            Clock::Property<&TimeManager::GetRealtime>("realtimeSinceStartup"),

            Clock::Property<&TimeManager::GetFrameCount>("frameCount"),
            Clock::Property<&TimeManager::GetRenderedFrameCount>("renderedFrameCount"),
            Clock::Property<&TimeManager::GetCaptureFramerate, &TimeManager::SetCaptureFramerate>("captureFramerate"),
        });
}

// Internal linkage lets other binding files use the name kGroup too.
const BindingGroup kGroup(BindTime);

} // namespace
} // namespace Vorna
