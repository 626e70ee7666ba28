/*
 * Declares the host that lets engine code work with scripts through two abstract interfaces,
 * without knowing Mono's own types.
 */
#pragma once

#include "Runtime/BaseClasses/ScriptComponentHost.h"
#include "Runtime/Persistence/ScriptHeap.h"

namespace Vorna {

/// Answers what the lower floors ask about scripts, script components, managed classes and the runtime.
class MonoScriptHost final : public ScriptComponentHost, public ScriptHeap {
public:
    bool HasCompileErrors() override;
    bool AllowsAbstractScripts() override;
    // The object must be a MonoScript; the cast is not checked.
    ScriptInfo GetScriptInfo(Object& script) override;
    Object* FindScriptByClassName(std::string_view className) override;
    Object* FindScriptOfClass(ScriptClass& scriptClass) override;
    ScriptClassInfo GetScriptClassInfo(ScriptClass& scriptClass) override;
    bool IsSameOrSubclass(ScriptClass& derived, ScriptClass& base) override;
    std::vector<ScriptClass*> GetRequiredComponents(ScriptClass& scriptClass) override;
    // Takes a component of any type, whereas the methods with a parameter named behaviour need a
    // MonoBehaviour.
    ScriptClass* GetManagedClass(Component& component) override;
    bool HasScriptInstance(Component& behaviour) override;
    Object* GetScript(Component& behaviour) override;
    void SetScript(Component& behaviour, Object& script) override;

    void CollectGarbage() override;
    // Has no effect while the runtime is not loaded, so a thread that calls too early is still
    // unattached afterwards.
    void AttachCurrentThread() override;
    void DetachCurrentThread() override;
    void RefreshInstance(Component& behaviour) override;
    void CreateInstance(Component& behaviour) override;
    std::string GetScriptClassName(Component& behaviour) override;
};

} // namespace Vorna
