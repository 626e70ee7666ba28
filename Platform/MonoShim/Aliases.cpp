// Functions that this build of the runtime has under other names, or has no use for.

#include "Platform/MonoShim/Mono.h"

VORNA_SHIM_EXPORT void g_free(void* memory)
{
    mono_free(memory);
}

VORNA_SHIM_EXPORT char* g_strdup(const char* text)
{
    return text ? monoeg_g_strdup_printf("%s", text) : nullptr;
}

VORNA_SHIM_EXPORT void mono_gc_disable()
{
    GC_disable();
}

// The engine requires these names and never calls them: a standalone player trusts its scripts, and leaves the runtime
// its own allocator.
VORNA_SHIM_EXPORT void mono_activate_security_manager() {}
VORNA_SHIM_EXPORT void mono_set_vorna_secure_enabled(MonoBool) {}
VORNA_SHIM_EXPORT void mono_set_vorna_secure_callback(void*) {}
VORNA_SHIM_EXPORT void mono_set_vorna_pinvoke_enabled(MonoBool) {}
VORNA_SHIM_EXPORT void g_mem_set_vtable(void*) {}
