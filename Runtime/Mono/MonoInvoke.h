#pragma once

#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <optional>

// Calls from the engine into managed code. Arguments go the runtime's way, one pointer for each parameter: it points at
// the value of a value type, and is the object itself otherwise. A value-type result comes back boxed.

namespace Vorna {

namespace Detail {
MonoObject* InvokeInSample(MonoMethod* method, void* object, void** arguments, MonoObject** exception,
                           MonoClass* coroutineOwner);
} // namespace Detail

/// The one way into managed code; it is not virtual. `exception` receives what the method threw, or null. The coroutine
/// owner names the profiler's sample when a coroutine is stepped.
inline MonoObject* MonoRuntimeInvokeProfiled(MonoMethod* method, void* object, void** arguments, MonoObject** exception,
                                             MonoClass* coroutineOwner = nullptr)
{
    *exception = nullptr;
    if (gIsProfilerActive) [[unlikely]]
        return Detail::InvokeInSample(method, object, arguments, exception, coroutineOwner);
    return mono_runtime_invoke(method, object, arguments, exception);
}

/// The hooks of deep profiling, in the shape that `ProfilerProbe` takes. The method is a `MonoMethod`.
void ProfilerMethodEnterHook(const void* method);
void ProfilerMethodLeaveHook(const void* method);

/// The object that a log entry is about, held across a call that may destroy it.
class ScriptCallContext {
public:
    explicit ScriptCallContext(const Object* object);

    /// Null when it is gone, or not yet registered.
    const Object* Find() const;

private:
    int32_t m_InstanceID;
};

// The functions below log every failure, an exception included, and then give null.

MonoObject* InvokeLogged(MonoMethod* method, void* object, void** arguments, const Object* context = nullptr);

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments = nullptr);
/// The class is one of the engine's namespace, or else of the editor's. Main thread only.
MonoObject* CallStaticMonoMethodByName(const char* className, const char* methodName, void** arguments = nullptr);

/// Calls a method of the instance, or a static one of the class, with one argument or none. An argument of another
/// type than the parameter's is converted in managed code; a method without parameters ignores it.
MonoObject* CallMonoMethod(MonoClass* managedClass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                           const Object* context);

/// What to pass for the parameter, when the argument fits it as it is.
std::optional<void*> MatchArgument(MonoType* parameter, MonoObject& argument);

} // namespace Vorna
