/*
 * Opens and closes profiler samples around managed methods. In normal profiling `InvokeInSample`
 * records the calls that the engine makes; in deep profiling it steps back, and the enter and
 * leave hooks record methods instead. Both ways share `BeginMethodSample`, which describes a
 * method once and finds that description again later.
 */
#include "Runtime/Mono/MonoInvoke.h"

#include "Runtime/Profiler/Profiler.h"

namespace Vorna {
namespace {

/// False when no sample was opened.
bool BeginMethodSample(MonoMethod* method, MonoClass* coroutineOwner, ProfilerSampleKind kind)
{
    Profiler& profiler = *GetProfiler();
    // The search goes by method alone, so the owner and the kind matter only when no description
    // exists yet.
    const ProfilerSampleInfo* info = profiler.FindMethodSampleInfo(method);
    if (!info) {
        info = &profiler.GetMethodSampleInfo(method, mono_class_get_name(mono_method_get_class(method)),
                                             mono_method_get_name(method),
                                             coroutineOwner ? mono_class_get_name(coroutineOwner) : "", kind);
    }
    return profiler.BeginSample(*info);
}

/// Null when the hooks have nothing to record: the runtime's own invoke wrappers are of no interest.
MonoMethod* GetHookedMethod(const void* hooked)
{
    auto* method = static_cast<MonoMethod*>(const_cast<void*>(hooked));
    // Tested in this order, an inactive profiler costs no name lookup.
    if (!Profiler::IsActive() || std::string_view(mono_method_get_name(method)).starts_with("runtime_invoke"))
        return nullptr;
    return method;
}

} // namespace

MonoObject* Detail::InvokeInSample(MonoMethod* method, void* object, void** arguments, MonoObject** exception,
                                   MonoClass* coroutineOwner)
{
    // With the deep flag set, the short circuit keeps a sample from being opened, so the method is
    // not recorded twice. The result is kept because only an opened sample may be ended.
    const bool isSampled = !HasAny(GetProfiler()->GetFlags(), ProfilerFlags::Deep) &&
                           BeginMethodSample(method, coroutineOwner, ProfilerSampleKind::InvokedMethod);
    MonoObject* result = mono_runtime_invoke(method, object, arguments, exception);
    if (isSampled)
        ProfilerEndSample();
    return result;
}

void ProfilerMethodEnterHook(const void* method)
{
    if (MonoMethod* hooked = GetHookedMethod(method))
        BeginMethodSample(hooked, nullptr, ProfilerSampleKind::HookedMethod);
}

void ProfilerMethodLeaveHook(const void* method)
{
    // Applies the same filter as the enter hook, so that a skipped wrapper does not end another
    // method's sample.
    if (GetHookedMethod(method))
        ProfilerEndSample();
}

} // namespace Vorna
