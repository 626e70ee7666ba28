// Starting and stopping the runtime, and its output.

#include "Platform/MonoShim/Faults.h"
#include "Platform/MonoShim/Mono.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMdbSymbols = 1;

void AppendStreamToFile(std::FILE* stream, const char* path)
{
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (file < 0 || file == fileno(stream))
        return;
    std::fflush(stream);
    dup2(file, fileno(stream));
    close(file);
}

} // namespace

/// The list ends with null, and is copied.
VORNA_SHIM_EXPORT void mono_set_assembly_paths(const char* const* folders)
{
    std::string list;
    for (; *folders; ++folders)
        list.append(list.empty() ? "" : ":").append(*folders);
    mono_set_assemblies_path(list.c_str());
}

VORNA_SHIM_EXPORT MonoDomain* mono_jit_init(const char* program)
{
    // Without its core library the runtime would end the process.
    if (access((std::string(mono_assembly_getrootdir()) + "/mscorlib.dll").c_str(), R_OK) != 0)
        return nullptr;

    // The engine's threads never tell the collector when they may be stopped.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    // Its performance counters would leave a file in shared memory behind every crash.
    setenv("MONO_DISABLE_SHARED_AREA", "1", 1);
    mono_config_parse((std::string(mono_get_config_dir()) + "/mono/config").c_str());
    mono_debug_init(kMdbSymbols);

    Vorna::CatchFaultsBeforeRuntime();
    MonoDomain* root = mono_jit_init_version(program, "v4.0.30319");
    Vorna::CatchFaultsAfterRuntime();
    return root;
}

/// Mono's own waits two seconds for its threads, only to free what the ending process frees anyway. The scripts'
/// finalizers have run when their domain was unloaded.
VORNA_SHIM_EXPORT void mono_jit_cleanup(MonoDomain*) {}

VORNA_SHIM_EXPORT void vorna_mono_redirect_output(const char* outputPath, const char* errorPath)
{
    AppendStreamToFile(stdout, outputPath);
    AppendStreamToFile(stderr, errorPath);
}

/// The streams are the process's own, and stay open.
VORNA_SHIM_EXPORT void vorna_mono_close_output()
{
    std::fflush(stdout);
    std::fflush(stderr);
}
