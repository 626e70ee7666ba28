#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Profiler/Profiler.h"

namespace Vorna {
namespace {

bool IsEnabled()
{
    return GetProfiler()->GetFlags() != ProfilerFlags::None;
}

void SetEnabled(bool enabled)
{
    using enum ProfilerFlags;
    GetProfiler()->SetFlags(enabled ? RecordFrames | CompensateOverhead : None);
}

/// The name is converted only while samples are recorded.
void BeginSample(MonoString* name)
{
    if (Profiler::IsActive())
        GetProfiler()->BeginSampleByName(MonoStringToString(name));
}

void EndSample()
{
    if (Profiler::IsActive())
        GetProfiler()->EndSample(GetProfilerTime());
}

void BindProfiler(ScriptApi& api)
{
    api.Class("static class Profiler")
        .Members({
            StaticProperty<&IsEnabled, &SetEnabled>("enabled"),
            StaticMethod<&BeginSample>("BeginSample(name)"),
            StaticMethod<&EndSample>("EndSample()"),
        });
}

const BindingGroup kGroup(BindProfiler);

} // namespace
} // namespace Vorna
