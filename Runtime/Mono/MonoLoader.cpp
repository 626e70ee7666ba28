#include "Runtime/Mono/MonoLoader.h"

#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/SharedLibrary.h"
#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/Paths.h"

namespace Vorna {
namespace {

SharedLibrary gLibrary;

void ForEachFunction(auto visit)
{
#define MONO_FUNCTION(name, ...) visit(name, #name);
#include "Runtime/Mono/MonoFunctions.inc"
#undef MONO_FUNCTION
}

/// Goes on after a missing name, so that all of them are reported.
bool FindFunctions()
{
    bool foundAll = true;
    ForEachFunction([&]<class Function>(Function*& function, const char* name) {
        function = gLibrary.FindFunction<Function>(name);
        if (!function) {
            AddErrorDetail("mono: function %s not found", name);
            foundAll = false;
        }
    });
    return foundAll;
}

void ForgetLibrary()
{
    ForEachFunction([](auto*& function, const char*) { function = nullptr; });
    gLibrary = {};
}

std::string GetAssemblyFolder(std::string_view baseFolder)
{
    return ToSystemPath(JoinPath(baseFolder, "lib"));
}

} // namespace

bool LoadMono(std::string_view runtimeBaseFolder, std::string_view assemblyBaseFolder, const std::string& libraryPath,
              const std::string& logPath, std::span<const std::string> arguments)
{
    // Global, because the runtime's own native helpers bind to it.
    gLibrary = SharedLibrary(ToSystemPath(libraryPath), SymbolScope::Global);
    if (!gLibrary.IsLoaded()) {
        AddErrorDetail("mono: failed to load dll");
        return false;
    }
    if (!FindFunctions()) {
        ForgetLibrary();
        return false;
    }

    if (const std::string systemLogPath = ToSystemPath(logPath); !systemLogPath.empty())
        vorna_mono_redirect_output(systemLogPath.c_str(), systemLogPath.c_str());
    if (!InitializeMono(GetAssemblyFolder(runtimeBaseFolder), GetAssemblyFolder(assemblyBaseFolder), arguments)) {
        AddErrorDetail("mono: initialization failed");
        ForgetLibrary();
        return false;
    }
    return true;
}

void UnloadMono()
{
    if (vorna_mono_close_output)
        vorna_mono_close_output();
    ForgetLibrary();
}

const char* FindPluginInDataFolder(const char* name)
{
    thread_local std::string candidate;
    candidate = ToSystemPath(AppendPathExtension(JoinPath(JoinPath(GetBasePath(), "Plugins"), name), "dll"));
    return IsFileCreated(candidate) ? candidate.c_str() : name;
}

} // namespace Vorna

// Settings for the address sanitizer. The collector would not see the pointers in frames that the sanitizer moves off
// the stack, and the runtime keeps its memory in ways that read as leaks.
extern "C" [[gnu::used, gnu::visibility("default")]] const char* __asan_default_options()
{
    return "detect_leaks=0:detect_stack_use_after_return=0";
}
