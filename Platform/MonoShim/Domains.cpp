// Application domains for the domain loader. The class library's way to make one goes through remoting, and compiling
// that takes longer than all the rest of the player's start.

#include "Platform/MonoShim/Mono.h"

VORNA_SHIM_EXPORT MonoDomain* ves_icall_System_AppDomain_createDomain(const char* name)
{
    return mono_domain_create_appdomain(name, nullptr);
}

/// Aborts the threads that scripts have started in the domain, and runs its finalizers.
VORNA_SHIM_EXPORT MonoBool ves_icall_System_AppDomain_InternalUnload(MonoDomain* domain)
{
    MonoObject* exception = nullptr;
    mono_domain_try_unload(domain, &exception);
    return !exception;
}

/// Loads an assembly into the domain and calls a static method without parameters there. False when that fails.
VORNA_SHIM_EXPORT MonoBool vorna_mono_call_in_domain(MonoDomain* domain, const char* assemblyPath,
                                                     const char* nameSpace, const char* className,
                                                     const char* methodName)
{
    MonoDomain* const home = mono_domain_get();
    if (!mono_domain_set(domain, false))
        return false;

    MonoAssembly* assembly = mono_domain_assembly_open(domain, assemblyPath);
    MonoClass* owner =
        assembly ? mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, className) : nullptr;
    MonoMethod* method = owner ? mono_class_get_method_from_name(owner, methodName, 0) : nullptr;
    MonoObject* exception = nullptr;
    if (method)
        mono_runtime_invoke(method, nullptr, nullptr, &exception);
    mono_domain_set(home, true);
    return method && !exception;
}

// A reference only marks a thread to be aborted when the domain is unloaded. The engine's threads leave it before.
VORNA_SHIM_EXPORT void mono_thread_push_appdomain_ref(MonoDomain*) {}
VORNA_SHIM_EXPORT void mono_thread_pop_appdomain_ref() {}
