/*
 * Ties a script asset to its managed class and derives from that class a kind, a method table and,
 * for behaviours, the RPC methods. Loading the asset, or reloading the assemblies, leads to
 * Rebuild, which looks the class up through the manager and hands it to RebuildMethodCache. That
 * replaces the four cached values together, so they describe the same class. None of them is
 * stored with the asset, only the names and the editor flag they are found by.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptRPCMethods.h"

namespace Vorna {
namespace {

const char* GetNamespaceOfAssembly(std::string_view identifier)
{
    if (identifier == kEngineAssemblyIdentifier)
        return kEngineNamespace;
    return identifier == kEditorAssemblyIdentifier ? kEditorNamespace : "";
}

// Null is tested first, or a class that was not found would end up as Invalid. An editor script
// derived from MonoBehaviour is Invalid and so gets no methods, while one derived from
// ScriptableObject is usable.
ScriptKind Classify(MonoClass* scriptClass, bool isEditorScript)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (!scriptClass)
        return ScriptKind::ClassNotFound;
    if (IsSubclassOf(scriptClass, common.monoBehaviour, Interfaces::Counted))
        return isEditorScript ? ScriptKind::Invalid : ScriptKind::Behaviour;
    if (IsSubclassOf(scriptClass, common.scriptableObject, Interfaces::Counted))
        return isEditorScript ? ScriptKind::EditorScriptableObject : ScriptKind::ScriptableObject;
    return ScriptKind::Invalid;
}

/// The script's RPC methods, inherited ones included, of which the networking is told the names.
std::vector<RPCMethod> FindRPCMethods(MonoClass* scriptClass)
{
    std::vector<RPCMethod> methods;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (!common.rpc)
        return methods;
    // GetDeclaredMethods leaves out inherited methods, hence the climb. For Boss derived from
    // Enemy derived from MonoBehaviour, it lists Boss's methods, then Enemy's, and stops before
    // the engine's own.
    for (MonoClass* level = scriptClass; level && level != common.monoBehaviour; level = mono_class_get_parent(level)) {
        for (MonoMethod* method : GetDeclaredMethods(level, MethodKind::Instance)) {
            if (CustomAttributes(mono_custom_attrs_from_method(method)).Has(common.rpc)) {
                methods.emplace_back(method);
                AddRPCMethodName(mono_method_get_name(method));
            }
        }
    }
    return methods;
}

} // namespace

VORNA_REGISTER_CLASS(MonoScript);

MonoScript::~MonoScript()
{
    for (MonoBehaviour* behaviour : FindObjectsOfType<MonoBehaviour>()) {
        // Destruction is tested first, so a behaviour already on its way out is not asked for its
        // script.
        if (!behaviour->IsBeingDestroyed() && behaviour->GetScript() == this)
            behaviour->ReleaseInstance();
    }
}

template <class Visitor> void MonoScript::Transfer(Visitor& transfer)
{
    // A script's text is not stored.
    NamedObject::Transfer(transfer);
    // The order of these calls and alignments is the layout of the stored data, so changing it
    // would make existing binary assets unreadable.
    transfer.Transfer(m_PathName, "m_PathName", MetaFlags::Hidden);
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName", MetaFlags::ReadOnly);
    transfer.Align();
    transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier", MetaFlags::ReadOnly);
    transfer.Align();
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", MetaFlags::Hidden);
}

void MonoScript::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // A threaded load leaves the rebuild to OnAfterThreadedLoad.
    if (!HasAny(mode, LoadMode::Threaded))
        Rebuild(GetMonoManager());
    HandRPCMethodNamesToHook();
}

void MonoScript::OnAfterThreadedLoad()
{
    Rebuild(GetMonoManager());
}

void MonoScript::SetScriptClass(std::string_view className, std::string_view assemblyIdentifier, bool isEditorScript)
{
    m_ClassName = className;
    m_AssemblyIdentifier = assemblyIdentifier;
    m_IsEditorScript = isEditorScript;
    SetDirty();
}

// Without a manager the class is null, which gives the kind ClassNotFound and empties both method
// lists.
void MonoScript::Rebuild(const MonoManager* manager)
{
    const char* nameSpace = GetNamespaceOfAssembly(m_AssemblyIdentifier);
    RebuildMethodCache(manager ? manager->FindScriptClass(m_ClassName.c_str(), nameSpace, m_AssemblyIdentifier)
                               : nullptr);
}

bool MonoScript::RebuildMethodCache(MonoClass* scriptClass)
{
    m_Class = scriptClass;
    // The kind is settled before the lists because it selects them: a scriptable object gets
    // methods but no RPC methods, and an unusable script gets neither.
    m_Kind = Classify(scriptClass, m_IsEditorScript);
    m_Methods = IsUsable(m_Kind) ? ScriptMethods(scriptClass, *this) : ScriptMethods();
    m_RPCMethods = m_Kind == ScriptKind::Behaviour ? FindRPCMethods(scriptClass) : std::vector<RPCMethod>();
    return IsUsable(m_Kind);
}

} // namespace Vorna
