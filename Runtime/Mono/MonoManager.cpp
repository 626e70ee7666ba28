/*
 * Stores the lists of assemblies and scripts and answers lookups of classes, methods and scripts.
 * Names, identifiers and images are parallel lists joined by the assembly index. When the manager
 * is loaded and the runtime is present, it loads the assemblies and hooks into logging, which the
 * destructor takes back. Class lookups read the images; script lookups walk the script list and
 * prune it on the way.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

void SetEntry(std::vector<std::string>& entries, size_t index, std::string_view text)
{
    // Grows the list but never shrinks it, and keeps at least the two reserved slots. Index 0 in
    // an empty list gives max(0, 1, 2) = 2 entries; index 4 in a list of two gives five, with 2
    // and 3 left empty.
    entries.resize(std::max({entries.size(), index + 1, MonoManager::kFirstGameAssembly}));
    entries[index] = text;
}

} // namespace

VORNA_REGISTER_CLASS(MonoManager);

MonoManager::~MonoManager()
{
    // One that was only made to be written to a file has published nothing.
    if (m_AssemblyImages.empty())
        return;
    // Both are global state that would otherwise outlive this manager.
    SetLogPreprocessCallback(nullptr);
    ClearCommonClasses();
}

// The order of the fields is that of the stored data, and differs from their order in the struct.
template <class Visitor> void MonoManager::DateTime::Transfer(Visitor& transfer)
{
    transfer.Transfer(highSeconds, "highSeconds");
    transfer.Transfer(fraction, "fraction");
    transfer.Transfer(AsUInt32(lowSeconds), "lowSeconds");
}

// The order of these lines is the file format, so moving one makes existing data unreadable. The
// images are left out, being pointers that only loading can supply.
template <class Visitor> void MonoManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_HasCompileErrors, "m_HasCompileErrors");
    // Pads after the single bool, so the next field starts on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_EngineDllModDate, "m_EngineDllModDate");
    transfer.Transfer(m_CustomDlls, "m_CustomDlls");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_AssemblyIdentifiers, "m_AssemblyIdentifiers");
}

void MonoManager::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // Without a runtime the lists stay just as they were read.
    if (!IsMonoLoaded())
        return;
    // Replaces whatever path the data held for the engine, and so must come before the loading.
    SetAssemblyName(kEngineAssembly, GetEngineAssemblyPath(), kEngineAssemblyIdentifier);
    LoadAllAssemblies();
    SetLogPreprocessCallback(LogStackTracePreprocess);
}

// Sets both lists at the same index; `FindScriptClass` relies on their staying parallel.
void MonoManager::SetAssemblyName(size_t index, std::string_view path, std::string_view identifier)
{
    SetEntry(m_AssemblyNames, index, path);
    SetEntry(m_AssemblyIdentifiers, index, identifier);
}

void MonoManager::AddCustomDll(std::string_view path)
{
    // The set keeps a repeated path once.
    m_CustomDlls.emplace(path);
    SetDirty();
}

void MonoManager::AddScript(PPtr<MonoScript> script)
{
    m_Scripts.insert(script);
    SetDirty();
}

std::string_view MonoManager::GetAssemblyPath(size_t index) const
{
    // The view refers to the stored string, so it is good only until the entry changes or the list
    // grows.
    return index < m_AssemblyNames.size() ? m_AssemblyNames[index] : std::string_view();
}

MonoImage* MonoManager::GetAssemblyImage(size_t index) const
{
    return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    const auto found = std::ranges::find(m_AssemblyImages, image);
    // Null needs its own test, because slots of assemblies that aren't loaded hold null and would
    // be found. With images {A, null, B}, B gives 2 and null gives -1.
    return image && found != m_AssemblyImages.end() ? static_cast<int>(found - m_AssemblyImages.begin()) : -1;
}

// Looks only in the engine's own assembly, whereas `GetEngineMethod` accepts the engine's
// namespace in any of them.
MonoClass* MonoManager::GetEngineClass(const char* className) const
{
    MonoClass* found = FindClass(GetAssemblyImage(kEngineAssembly), kEngineNamespace, className);
    if (!found)
        LogError(
            FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", className));
    return found;
}

MonoMethod* MonoManager::GetEngineMethod(const char* className, const char* methodName) const
{
    MonoClass* owner = FindClassInAnyAssembly(className, kEngineNamespace);
    // Matches by name whatever the parameters. A missing class and a missing method end in the
    // same log entry.
    MonoMethod* found = owner ? mono_class_get_method_from_name(owner, methodName, kAnyParameterCount) : nullptr;
    if (!found) {
        LogError(
            FormatString("Mono Class %s and method %s couldn't be found! This might lead to random crashes later on!",
                         className, methodName));
    }
    return found;
}

MonoClass* MonoManager::FindClassInAnyAssembly(const char* className, const char* nameSpace) const
{
    // Goes by ascending index, so the engine's assembly is asked first and the first match wins.
    for (MonoImage* image : m_AssemblyImages) {
        if (MonoClass* found = FindClass(image, nameSpace, className))
            return found;
    }
    return nullptr;
}

MonoClass* MonoManager::FindScriptClass(const char* className, const char* nameSpace,
                                        std::string_view assemblyIdentifier) const
{
    // The identifier's position is the assembly index. If two assemblies share an identifier, the
    // first one is used.
    const auto entry = std::ranges::find(m_AssemblyIdentifiers, assemblyIdentifier);
    if (entry == m_AssemblyIdentifiers.end())
        return nullptr;
    return FindClass(GetAssemblyImage(entry - m_AssemblyIdentifiers.begin()), nameSpace, className);
}

// Gives the first match in the set's order. Entries after it are not visited, so dead ones there
// stay until a later search reaches them.
MonoScript* MonoManager::FindScript(auto isWanted)
{
    for (auto entry = m_Scripts.begin(); entry != m_Scripts.end();) {
        MonoScript* script = *entry;
        if (!script) {
            // `erase` gives the next entry, so this branch must not advance again. The list is
            // stored data, hence the dirty mark.
            entry = m_Scripts.erase(entry);
            SetDirty();
        } else if (isWanted(*script)) {
            return script;
        } else {
            ++entry;
        }
    }
    return nullptr;
}

MonoScript* MonoManager::FindScriptByClassName(std::string_view className)
{
    return FindScript([&](const MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoManager::FindScriptByClass(MonoClass* scriptClass)
{
    // Without the null test, a script that has no class would match a null argument. The walk
    // still happens and prunes the list.
    return FindScript([&](const MonoScript& script) { return scriptClass && script.GetClass() == scriptClass; });
}

MonoManager* GetMonoManager()
{
    return FindManager<MonoManager>();
}

} // namespace Vorna
