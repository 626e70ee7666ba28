#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vorna {

class Component;
class Object;

/// A class of the script runtime, opaque to the floors below the scripting host.
struct ScriptClass;

/// What the rules for adding and removing components need to know about scripts. The scripting host supplies it.
/// A `script` is a `MonoScript`, and a `behaviour` a `MonoBehaviour`.
class ScriptComponentHost {
public:
    enum class ScriptStatus { Usable, StillCompiling, ClassNotFound, NotABehaviour };

    struct ScriptInfo {
        ScriptStatus status = ScriptStatus::Usable;
        bool isEditorScript = false;
        ScriptClass* scriptClass = nullptr;
    };

    struct ScriptClassInfo {
        std::string_view nameSpace;
        std::string_view name;
        bool isAbstract = false;
    };

    virtual bool HasCompileErrors() = 0;
    /// True for games built before version "2.1a1".
    virtual bool AllowsAbstractScripts() = 0;

    virtual ScriptInfo GetScriptInfo(Object& script) = 0;
    /// These two give null when there is no such script.
    virtual Object* FindScriptByClassName(std::string_view className) = 0;
    virtual Object* FindScriptOfClass(ScriptClass& scriptClass) = 0;

    virtual ScriptClassInfo GetScriptClassInfo(ScriptClass& scriptClass) = 0;
    /// Implementing an interface counts.
    virtual bool IsSameOrSubclass(ScriptClass& derived, ScriptClass& base) = 0;
    /// The types that the class's attributes ask for on its game object. None is null.
    virtual std::vector<ScriptClass*> GetRequiredComponents(ScriptClass& scriptClass) = 0;

    /// A behaviour's script class, or the class that wraps an engine component. Null when it has none.
    virtual ScriptClass* GetManagedClass(Component& component) = 0;
    virtual bool HasScriptInstance(Component& behaviour) = 0;
    /// Null when the behaviour has none, or it cannot be loaded.
    virtual Object* GetScript(Component& behaviour) = 0;
    virtual void SetScript(Component& behaviour, Object& script) = 0;

protected:
    ~ScriptComponentHost() = default;
};

/// Must be set for as long as any script or script component exists.
void SetScriptComponentHost(ScriptComponentHost* host);

} // namespace Vorna
