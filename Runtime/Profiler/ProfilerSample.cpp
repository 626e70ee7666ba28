/*
 * Passes samples on to the profiler while the calling thread is recording, and otherwise does
 * nothing.
 */
#include "Runtime/Profiler/ProfilerSample.h"

#include "Runtime/Profiler/Profiler.h"

namespace Vorna {

constinit thread_local bool gIsProfilerActive = false;

std::string_view GetProfilerGroupName(ProfilerGroup group)
{
    constexpr std::string_view kNames[] = {
        "Render",    "Scripts", "GUI",     "Physics", "Animation",         "Audio",
        "Particles", "Network", "Loading", "Other",   "GarbageCollection", "Overhead"};
    // The names follow the order of the enum. A value beyond Overhead would read outside the
    // array.
    return kNames[ToUnderlying(group)];
}

void ProfilerBeginSample(const ProfilerSampleInfo& info)
{
    if (gIsProfilerActive)
        GetProfiler()->BeginSample(info);
}

void ProfilerEndSample()
{
    // The time is read before EndSample is entered.
    if (gIsProfilerActive)
        GetProfiler()->EndSample(GetProfilerTime());
}

} // namespace Vorna
