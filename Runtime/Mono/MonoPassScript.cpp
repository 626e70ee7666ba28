/*
 * Lets a shader pass call methods of a managed scriptable object. Call does the work for each
 * event: it makes the instance if there is none, refreshes its material and renderer, and invokes
 * the method by name. Apply also books a cleanup by leaving a weak reference in a static slot,
 * from which the pass-end callback takes it to call OnCleanup.
 */
#include "Runtime/Mono/MonoPassScript.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/ShadeLang/SpecialPasses.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {
namespace {

/// Null for one that is no component.
Renderer* GetRendererBeingDrawn()
{
    BaseRenderer* renderer = GetCurrentRenderer();
    return renderer && !renderer->IsIntermediateRenderer() ? static_cast<Renderer*>(renderer) : nullptr;
}

// The field is looked up in the base class, so one of the same name declared by the script itself
// is left alone.
void SetField(MonoObject* instance, const char* name, Object* value)
{
    MonoClass* base = GetCommonScriptingClasses().shaderPassScript;
    if (IsInstanceOf(instance, base))
        mono_field_set_value(instance, mono_class_get_field_from_name(base, name), ObjectToScriptObject(value));
}

class MonoPassScript final : public ShadeLang::PassScript, public std::enable_shared_from_this<MonoPassScript> {
public:
    explicit MonoPassScript(std::string className) : m_ClassName(std::move(className)) {}
    ~MonoPassScript() override { DestroyObject(m_Instance.GetIfLoaded()); }

    bool IsSupported() override { return Call("OnIsSupported", nullptr, true); }
    void OnBecameVisible() override { Call("OnBecameVisible", GetRendererBeingDrawn()); }
    void OnBecameInvisible() override { Call("OnBecameInvisible", GetRendererBeingDrawn()); }

    bool Apply() override
    {
        // The callback takes no arguments, so the static slot tells it which script to clean up.
        // Both are set before OnApply runs, which books the cleanup whatever that returns.
        s_AwaitingCleanup = weak_from_this();
        ShadeLang::SetPassEndCallback(CleanUp);
        return Call("OnApply", GetRendererBeingDrawn());
    }

private:
    static void CleanUp()
    {
        // Emptying the slot first makes a repeated callback do nothing. The locked pointer is null
        // if the pass is gone, and otherwise keeps it alive during the call.
        if (const std::shared_ptr<MonoPassScript> script = std::exchange(s_AwaitingCleanup, {}).lock())
            script->Call("OnCleanup", GetRendererBeingDrawn());
    }

    /// Null when the class gives none.
    MonoBehaviour* EnsureScriptInstance(PPtr<Renderer> renderer)
    {
        if (!m_Instance.GetIfLoaded())
            m_Instance = CreateScriptableObject(m_ClassName);
        MonoBehaviour* behaviour = m_Instance.GetIfLoaded();
        if (!behaviour || !behaviour->GetInstance())
            return nullptr;

        behaviour->SetHideFlags(HideFlags::HideAndDontSave);
        SetField(behaviour->GetInstance(), "material", Material::GetCurrentMaterialAndPass().material);
        // Resolved only now, because making the instance can run script code that destroys the
        // renderer.
        SetField(behaviour->GetInstance(), "renderer", renderer.GetIfLoaded());
        return behaviour;
    }

    bool Call(std::string_view name, Renderer* renderer, bool resultIfAbsent = false)
    {
        MonoBehaviour* behaviour = EnsureScriptInstance(renderer);
        if (!behaviour)
            return false;
        MonoMethod* method = behaviour->FindMethod(name);
        // A script without a parameterless OnIsSupported counts as supported, while the other
        // events give false. Having no instance gives false for every event.
        if (!method || GetParameterCount(method) != 0)
            return resultIfAbsent;
        return IsBoxedBooleanTrue(InvokeLogged(method, behaviour->GetInstance(), nullptr, behaviour));
    }

    static inline std::weak_ptr<MonoPassScript> s_AwaitingCleanup;

    std::string m_ClassName;
    PPtr<MonoBehaviour> m_Instance;
};

} // namespace

std::shared_ptr<ShadeLang::PassScript> CreateMonoPassScript(const std::string& className)
{
    // The object must be owned by a shared_ptr, or weak_from_this in Apply would yield an empty
    // reference and OnCleanup would not run.
    return IsMonoLoaded() && GetMonoManager() ? std::make_shared<MonoPassScript>(className) : nullptr;
}

} // namespace Vorna
