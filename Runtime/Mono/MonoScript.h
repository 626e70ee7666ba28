#pragma once

#include "Runtime/Mono/ScriptMethods.h"
#include "Runtime/Mono/ScriptRPCMethods.h"
#include "Runtime/Persistence/TextAsset.h"

#include <algorithm>
#include <vector>

namespace Vorna {

class MonoManager;

enum class ScriptKind : int32_t {
    Unresolved = -1,
    Behaviour = 0,
    ScriptableObject = 1,
    Invalid = 2, ///< Derives from neither, or is an editor script and no scriptable object.
    EditorScriptableObject = 3,
    ClassNotFound = 4,
};

/// Whether scripts of the kind have methods, and get instances.
constexpr bool IsUsable(ScriptKind kind)
{
    return kind == ScriptKind::Behaviour || kind == ScriptKind::ScriptableObject ||
           kind == ScriptKind::EditorScriptableObject;
}

/// The asset that stands for one script class of the game. It finds its class when it is loaded, and again when the
/// assemblies are.
class MonoScript : public TextAsset {
    VORNA_CLASS(MonoScript, TextAsset)

public:
    /// Its behaviours lose their instances.
    ~MonoScript() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void OnAfterThreadedLoad() override;
    bool IgnoreReferencesWhenMarking() const override { return true; }

    /// The identifier is one of the scripting manager's. Takes effect at the next rebuild.
    void SetScriptClass(std::string_view className, std::string_view assemblyIdentifier, bool isEditorScript = false);

    const std::string& GetScriptClassName() const override { return m_ClassName; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    ScriptKind GetKind() const { return m_Kind; }
    /// Null when it was not found.
    MonoClass* GetClass() const { return m_Class; }
    /// Empty unless the kind is usable. A rebuild changes it in place.
    const ScriptMethods& GetMethods() const { return m_Methods; }
    /// The method, one of the class's or its bases', when it carries the RPC attribute; else null. A rebuild ends it.
    const RPCMethod* FindRPCMethod(MonoMethod* method) const
    {
        const auto found = std::ranges::find(m_RPCMethods, method, &RPCMethod::method);
        return found != m_RPCMethods.end() ? &*found : nullptr;
    }

    /// Looks the class up, and finds none without a manager.
    void Rebuild(const MonoManager* manager);
    /// Takes the class, which may be null. True when the script is usable.
    bool RebuildMethodCache(MonoClass* scriptClass);

private:
    MonoClass* m_Class = nullptr;
    ScriptMethods m_Methods;
    std::vector<RPCMethod> m_RPCMethods;
    std::string m_ClassName;
    std::string m_AssemblyIdentifier;
    ScriptKind m_Kind = ScriptKind::Unresolved;
    bool m_IsEditorScript = false;
};

} // namespace Vorna
