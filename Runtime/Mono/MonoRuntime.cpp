/*
 * Starts and stops the Mono runtime and manages the domain that scripts run in. Managed code makes
 * and unloads the domains: a loader assembly is run once at the start, CreateDomain and
 * UnloadDomain invoke its static methods, and a new domain makes itself known through an internal
 * call that stores it in gRegisteredDomain. InitializeMono sets the folders before anything else,
 * since the paths used here derive from them. Until it has opened the loader's image, CreateDomain
 * finds no loader class and returns null.
 */
#include "Runtime/Mono/MonoRuntime.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Mono/FinalizerQueue.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"

#include <vector>

namespace Vorna {
namespace {

std::string gRuntimeFolder;
std::string gEngineFolder;
// Opened while the root domain is current, so it outlives the script domains and serves each swap.
MonoImage* gDomainLoaderImage = nullptr;
// Null while no script domain is registered; threads that attach then join the root domain.
MonoDomain* gRegisteredDomain = nullptr;

std::vector<void (*)()>& GetRegistrations()
{
    // Static initialisers in other source files add to this list, and their order is unspecified.
    // Being local to the function, the list is constructed at first use, however early that is.
    static std::vector<void (*)()> registrations;
    return registrations;
}

std::string GetPathInFolder(std::string_view folder, std::string_view name)
{
    return ToSystemPath(JoinPath(folder, name));
}

std::string GetDomainLoaderPath()
{
    return GetPathInFolder(gRuntimeFolder, "VornaDomainLoad.exe");
}

MonoClass* FindDomainLoaderClass()
{
    return FindClass(gDomainLoaderImage, kEngineNamespace, "VornaDomainLoad");
}

MonoAssembly* OpenAssembly(const std::string& path)
{
    return mono_domain_assembly_open(mono_domain_get(), path.c_str());
}

void ConfigureRuntime()
{
    // The configuration folder is a sibling of the runtime's: "Mono/lib" leads to "Mono/etc".
    // These paths must be set before mono_jit_init, which already loads the core library.
    mono_set_dirs(gRuntimeFolder.c_str(), GetPathInFolder(GetParentPath(gRuntimeFolder), "etc").c_str());
    const char* const folders[] = {gRuntimeFolder.c_str(), gEngineFolder.c_str(), nullptr};
    mono_set_assembly_paths(folders);
    mono_set_defaults(0, mono_parse_default_optimizations(nullptr));
}

// Managed code calls this from within the new domain, so the current domain is the one to record.
void RegisterDomainAndLoadAssemblies()
{
    gRegisteredDomain = mono_domain_get();
}

void RegisterInternalCalls()
{
    // The text must match the managed declaration's namespace, class and method, or Mono will not
    // connect the two.
    mono_add_internal_call("VornaEngine.VornaDomainLoad::RegisterDomainAndLoadAssemblies",
                           reinterpret_cast<const void*>(RegisterDomainAndLoadAssemblies));
    for (const auto registration : GetRegistrations())
        registration();
}

bool RunDomainLoader(std::span<const std::string> arguments)
{
    MonoAssembly* assembly = OpenAssembly(GetDomainLoaderPath());
    if (!assembly) {
        PrintToConsole("Failed to open domain loading assembly\n");
        return false;
    }
    gDomainLoaderImage = mono_assembly_get_image(assembly);

    // The runtime ends the process over an argument that is not UTF-8, and expects at least the program's name.
    std::vector<const char*> texts(std::max<size_t>(arguments.size(), 1), "");
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The string is made only as a test: it is null for invalid UTF-8. Such an argument stays
        // empty, so the others keep their positions: {"game", invalid, "x"} becomes {"game", "",
        // "x"}.
        if (mono_string_new_wrapper(arguments[i].c_str()))
            texts[i] = arguments[i].c_str();
    }
    mono_jit_exec(mono_domain_get(), assembly, static_cast<int>(texts.size()), texts.data());
    return true;
}

/// A fault in managed code never gets here: the runtime turns it into an exception.
void OnNativeFault(bool hasCrashHandler)
{
    PrintToConsole("Receiving unhandled NULL exception\n");
    PrintToConsole("vorna: Got exception\n");
    if (hasCrashHandler)
        PrintToConsole("vorna: Launch crash handler\n");
}

void OnUnhandledException()
{
    PrintToConsole("Receiving unhandled exception\n");
}

} // namespace

void AddInternalCallRegistration(void (*registration)())
{
    GetRegistrations().push_back(registration);
}

bool InitializeMono(const std::string& runtimeFolder, const std::string& engineFolder,
                    std::span<const std::string> arguments)
{
    gRuntimeFolder = runtimeFolder;
    gEngineFolder = engineFolder;
    ConfigureRuntime();
    if (!mono_jit_init(GetDomainLoaderPath().c_str()))
        return false;

    InstallScriptHandles();
    // Must precede the loader's run, since managed code that reaches an unregistered internal call
    // gets an exception.
    RegisterInternalCalls();
    if (!RunDomainLoader(arguments))
        return false;
    SetNativeSigsegvHandlerWin(OnNativeFault);
    mono_set_unhandled_exception_handler(OnUnhandledException);
    return true;
}

void CleanupMono()
{
    SetLogPreprocessCallback(nullptr);
    if (!IsMonoLoaded())
        return;
    UnloadDomain(mono_domain_get());
    // Follows the unloading, because that is what runs the finalizers.
    ReleaseFinalizedRecords();
    if (MonoDomain* root = mono_get_root_domain())
        mono_jit_cleanup(root);
}

std::string GetEngineAssemblyPath()
{
    return GetPathInFolder(gEngineFolder, "VornaEngine.dll");
}

void OpenLanguageAssemblies()
{
    // The engine's copy is preferred and the runtime's is the fallback. A game may have neither,
    // so failure is not reported.
    if (!OpenAssembly(GetPathInFolder(gEngineFolder, "Boo.Lang.dll")))
        OpenAssembly(GetPathInFolder(gRuntimeFolder, "Boo.Lang.dll"));
    OpenAssembly(GetPathInFolder(gEngineFolder, "VornaScript.Lang.dll"));
}

MonoDomain* CreateDomain()
{
    MonoClass* loader = FindDomainLoaderClass();
    if (!loader) {
        PrintToConsole("Failed to find Domain load class\n");
        return nullptr;
    }
    MonoMethod* create = mono_class_get_method_from_name(loader, "CreateDomainAndLoad", 1);
    if (!create) {
        PrintToConsole("Failed to find CreateDomainAndLoadMethod\n");
        return nullptr;
    }

    // Cleared so that a loader which returns without registering a domain yields null here, not an
    // earlier domain.
    gRegisteredDomain = nullptr;
    void* arguments[] = {StringToMonoString(GetDomainLoaderPath())};
    MonoObject* exception = nullptr;
    // A managed exception does not pass through this call; it comes back in the last argument and
    // must be checked there.
    MonoRuntimeInvokeProfiled(create, nullptr, arguments, &exception);
    if (exception) {
        PrintToConsole("Caught exception during domain creation\n");
        return nullptr;
    }
    return gRegisteredDomain;
}

// The argument only decides whether there is anything to unload: the loader's method is given no
// domain. The calling thread must leave the domain and drop its reference before the unloading
// starts, and a thread that attaches from then on gets the root domain.
void UnloadDomain(MonoDomain* domain)
{
    if (!domain || domain == mono_get_root_domain())
        return;
    mono_domain_set(mono_get_root_domain(), false);
    mono_thread_pop_appdomain_ref();
    gRegisteredDomain = nullptr;

    MonoClass* loader = FindDomainLoaderClass();
    if (MonoMethod* unload = loader ? mono_class_get_method_from_name(loader, "UnloadDomain", 0) : nullptr) {
        MonoObject* exception = nullptr;
        MonoRuntimeInvokeProfiled(unload, nullptr, nullptr, &exception);
        if (exception)
            PrintToConsole("Exception unloading domain\n");
    }
}

void AttachThreadToScripts()
{
    mono_thread_attach(gRegisteredDomain ? gRegisteredDomain : mono_get_root_domain());
}

void DetachThreadFromScripts()
{
    mono_thread_detach(mono_thread_current());
}

void CollectScriptGarbage()
{
    mono_gc_collect(mono_gc_max_generation());
}

} // namespace Vorna
