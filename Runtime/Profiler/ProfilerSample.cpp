#include "Runtime/Profiler/ProfilerSample.h"

#include "Runtime/Profiler/Profiler.h"

namespace Vorna {

constinit thread_local bool g_IsProfilerActive = false;

std::string_view GetProfilerGroupName(ProfilerGroup group)
{
    constexpr std::string_view kNames[] = {
        "Render",    "Scripts", "GUI",     "Physics", "Animation",         "Audio",
        "Particles", "Network", "Loading", "Other",   "GarbageCollection", "Overhead"};
    return kNames[ToUnderlying(group)];
}

void ProfilerBeginSample(const ProfilerSampleInfo& info)
{
    if (g_IsProfilerActive)
        GetProfiler()->BeginSample(info);
}

void ProfilerEndSample()
{
    if (g_IsProfilerActive)
        GetProfiler()->EndSample(GetProfilerTime());
}

} // namespace Vorna
