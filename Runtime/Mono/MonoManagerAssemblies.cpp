/*
 * Replaces the domain that scripts run in and loads the game's assemblies into the new one.
 * LoadAllAssemblies builds a mask of wanted slots, and ReloadAssemblies then works in a fixed
 * order: native holders drop their managed references, the domain is swapped, images are loaded,
 * failures are reported, and the holders are filled again from the new images. The mask,
 * m_AssemblyNames and m_AssemblyImages share their indices, so a slot means the same assembly in
 * each. A null image marks a slot that was not asked for or that failed.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/GuiState/GUIState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoLoader.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFields.h"
#include "Runtime/Mono/ScriptGUI.h"
#include "Runtime/Mono/ScriptRPCMethods.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

constexpr int kImageOK = 0;

/// The symbols give stack traces their files and lines.
void OpenSymbols(MonoImage* image, const std::string& assemblyPath)
{
    // The symbol file's name is the assembly's with ".mdb" added, so Game.dll has Game.dll.mdb.
    // One that is absent or empty is passed over without a message.
    if (std::string symbols; ReadStringFromFile(symbols, assemblyPath + ".mdb") && !symbols.empty())
        mono_debug_open_image_from_memory(image, symbols.data(), static_cast<int>(symbols.size()));
}

/// Null on failure, which is printed unless the file cannot be read.
MonoImage* LoadAssembly(const std::string& path)
{
    const std::string absolutePath = PathToAbsolutePath(path);
    std::string bytes;
    if (!ReadStringFromFile(bytes, absolutePath))
        return nullptr;

    int status = kImageOK;
    // Mono is asked to copy the data, because bytes ends with this call. The unique_ptr gives up
    // this function's own reference on every way out, so the image returned at the end is the one
    // the assembly keeps.
    const std::unique_ptr<MonoImage, void (*)(MonoImage*)> image(
        mono_image_open_from_data_full(bytes.data(), static_cast<uint32_t>(bytes.size()), true, &status, false),
        mono_image_close);
    if (status != kImageOK || !image) {
        PrintToConsole("Failed loading assembly %s\n", path.c_str());
        return nullptr;
    }

    OpenSymbols(image.get(), absolutePath);
    MonoAssembly* assembly = mono_assembly_load_from_full(image.get(), path.c_str(), &status, false);
    if (status != kImageOK || !assembly) {
        PrintToConsole("Failed loading assembly '%s'\n", path.c_str());
        return nullptr;
    }
    return mono_assembly_get_image(assembly);
}

/// Lets go of all that would point into the old domain.
void ReleaseScriptSide()
{
    ReleaseScriptIDList(GetGUIState().windowIDsHandle);
    for (MonoBehaviour* behaviour : FindObjectsOfType<MonoBehaviour>())
        behaviour->ReleaseInstance();
    for (Object* object : FindAllDerivedObjectPointers(ClassID::Object))
        object->SetScriptObject(nullptr);
    ClearCommonClasses();
    ForgetScriptFields();
    if (Profiler* profiler = GetProfiler())
        profiler->ForgetMethods();
}

// The common classes come first, since the project folder call and the scripts' rebuild read them.
// Scripts find their classes before any behaviour is given an instance.
void RebuildScriptSide(const MonoManager& manager)
{
    RebuildCommonClasses(manager);
    GetGUIState().windowIDsHandle = CreateScriptIDList(GetGUIState().windowIDs);
    if (MonoMethod* setProjectFolder = GetCommonScriptingClasses().setProjectFolder) {
        // "D:/Game" is passed as "D:/Game/". An empty base path stays empty, because a lone "/"
        // would name the root.
        void* arguments[] = {StringToMonoString(GetBasePath().empty() ? "" : GetBasePath() + '/')};
        CallStaticMonoMethod(setProjectFolder, arguments);
    }
    for (MonoScript* script : FindObjectsOfType<MonoScript>())
        script->Rebuild(&manager);
    // Rebuilding the scripts has just collected the RPC names, so this has to follow that loop.
    HandRPCMethodNamesToHook();
    // Walks IDs instead of pointers: the ID of a destroyed behaviour resolves to null and is
    // skipped, where a pointer would dangle.
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::MonoBehaviour)) {
        // A constructor may destroy any behaviour, its own included.
        const PPtr<MonoBehaviour> behaviour(instanceID);
        if (behaviour.GetIfLoaded())
            behaviour->CreateInstance();
        if (GameObject* gameObject = behaviour.GetIfLoaded() ? behaviour->GetGameObjectPtr() : nullptr)
            gameObject->UpdateCallbackMask();
    }
}

// The old domain goes first, which also makes the root domain current. The reference pushed here
// for the new domain is the one that UnloadDomain pops at the next swap, so the two must stay
// paired.
bool EnterNewDomain()
{
    UnloadDomain(mono_domain_get());
    MonoDomain* domain = CreateDomain();
    if (!domain) {
        PrintToConsole("Failed to create domain\n");
        return false;
    }
    mono_thread_push_appdomain_ref(domain);
    // Without force, Mono refuses a domain that is being unloaded, hence the check.
    if (!mono_domain_set(domain, false)) {
        PrintToConsole("Exception setting domain\n");
        return false;
    }
    return mono_domain_get() != nullptr;
}

} // namespace

// A game assembly whose file is absent is left out of the mask and so is not reported as failed.
// The engine's is asked for regardless, and its absence ends in NoEngine.
MonoManager::ReloadResult MonoManager::LoadAllAssemblies()
{
    AssemblyMask mask(m_AssemblyNames.size());
    mask[kEngineAssembly] = true;
    for (size_t i = kFirstGameAssembly; i < mask.size(); ++i)
        mask[i] = IsFileCreated(m_AssemblyNames[i]);
    return ReloadAssemblies(mask);
}

MonoManager::ReloadResult MonoManager::ReloadAssemblies(const AssemblyMask& mask)
{
    if (!m_AssemblyImages.empty())
        LogError("Reload Assembly may not be called multiple times in the player");

    ReleaseScriptSide();
    // Sized and cleared before the swap, so that an early return leaves null in every slot and no
    // pointer into the old domain.
    m_AssemblyImages.assign(mask.size(), nullptr);
    if (!EnterNewDomain())
        return ReloadResult::NoEngine;

    LoadAssemblies(mask);
    const bool loadedAll = ReportFailedAssemblies(mask);
    CollectScriptGarbage();
    if (!m_AssemblyImages[kEngineAssembly]) {
        // Images that did load are dropped too: the script side is not rebuilt without the
        // engine's, and no slot should suggest otherwise.
        std::ranges::fill(m_AssemblyImages, nullptr);
        return ReloadResult::NoEngine;
    }

    RebuildScriptSide(*this);
    return loadedAll ? ReloadResult::AllLoaded : ReloadResult::SomeFailed;
}

void MonoManager::LoadAssemblies(const AssemblyMask& mask)
{
    mono_set_find_plugin_callback(FindPluginInDataFolder);
    // These open in the current domain, so the new one must have been entered by now.
    OpenLanguageAssemblies();
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i])
            m_AssemblyImages[i] = LoadAssembly(m_AssemblyNames[i]);
        // Runs as the loop passes the editor's slot, whether or not the mask asks for that slot,
        // and before any slot with a higher index. The images are not kept, so a failure here does
        // not affect the reload's result.
        if (i == kEditorAssembly)
            std::ranges::for_each(m_CustomDlls, LoadAssembly);
    }

    // Only now, because the game's assemblies refer to each other.
    for (size_t i = 0; i < mask.size(); ++i) {
        if (m_AssemblyImages[i] && !mono_assembly_preload_references(m_AssemblyImages[i])) {
            PrintToConsole("Failed loading references %s\n", m_AssemblyNames[i].c_str());
            // Clearing the slot is what makes ReportFailedAssemblies count it, and for the
            // engine's slot it turns the whole reload into NoEngine.
            m_AssemblyImages[i] = nullptr;
        }
    }
}

// With the mask {1, 1, 0} and images {set, null, null}, slot 1 alone is logged and the result is
// false; slot 2 was never asked for.
bool MonoManager::ReportFailedAssemblies(const AssemblyMask& mask) const
{
    bool loadedAll = true;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] && !m_AssemblyImages[i]) {
            LogError(FormatString("Loading script assembly \"%s\" failed!", m_AssemblyNames[i].c_str()), this);
            loadedAll = false;
        }
    }
    return loadedAll;
}

} // namespace Vorna
