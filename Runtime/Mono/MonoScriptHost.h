#pragma once

#include "Runtime/BaseClasses/ScriptComponentHost.h"
#include "Runtime/Persistence/ScriptHeap.h"

namespace Vorna {

/// Answers what the lower floors ask about scripts, managed classes and the runtime. What they ask about a script
/// component is left to a derived class.
class MonoScriptHost : public ScriptComponentHost, public ScriptHeap {
public:
    bool HasCompileErrors() final;
    bool AllowsAbstractScripts() final;
    ScriptInfo GetScriptInfo(Object& script) final;
    Object* FindScriptByClassName(std::string_view className) final;
    Object* FindScriptOfClass(ScriptClass& scriptClass) final;
    ScriptClassInfo GetScriptClassInfo(ScriptClass& scriptClass) final;
    bool IsSameOrSubclass(ScriptClass& derived, ScriptClass& base) final;
    std::vector<ScriptClass*> GetRequiredComponents(ScriptClass& scriptClass) final;

    void CollectGarbage() final;
    void AttachCurrentThread() final;
    void DetachCurrentThread() final;

protected:
    ~MonoScriptHost() = default;
};

} // namespace Vorna
