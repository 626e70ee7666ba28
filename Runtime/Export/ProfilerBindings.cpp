/*
 * Lets scripts switch the profiler history, choose its log file and mark samples; the properties
 * go to the history object, the samples to the profiler itself.
 */
#include "Runtime/Diagnostics/ProfilerHistory.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Profiler/Profiler.h"

namespace Vorna {
namespace {

bool IsEnabled()
{
    return GetProfilerHistory()->IsEnabled();
}

void SetEnabled(bool enabled)
{
    GetProfilerHistory()->SetEnabled(enabled);
}

std::string GetLogFile()
{
    return GetProfilerHistory()->GetLogFile();
}

void SetLogFile(std::string path)
{
    GetProfilerHistory()->SetLogFile(path);
}

/// The name is converted only while samples are recorded.
void BeginSample(MonoString* name)
{
    if (Profiler::IsActive())
        GetProfiler()->BeginSampleByName(MonoStringToString(name));
}

void EndSample()
{
    // Both sample functions make the same test, so calls cost scripts little while nothing is
    // recorded. The time is read inside the branch for that reason.
    if (Profiler::IsActive())
        GetProfiler()->EndSample(GetProfilerTime());
}

void BindProfiler(ScriptApi& api)
{
    api.Class("static class Profiler")
        .Members({
            StaticProperty<&IsEnabled, &SetEnabled>("enabled"),
            StaticProperty<&GetLogFile, &SetLogFile>("logFile"),
            StaticMethod<&BeginSample>("BeginSample(name)"),
            StaticMethod<&EndSample>("EndSample()"),
        });
}

const BindingGroup kGroup(BindProfiler);

} // namespace
} // namespace Vorna
