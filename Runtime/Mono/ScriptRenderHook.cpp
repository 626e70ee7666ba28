/*
 * Ties a script's OnRenderObject and OnPreCullObject to the render manager for as long as the hook
 * lives. The constructor registers the hook for each queue found, the destructor removes it, and
 * both do nothing when there is no manager.
 */
#include "Runtime/Mono/ScriptRenderHook.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoReflection.h"

namespace Vorna {
namespace {

std::vector<int32_t> GetQueues(MonoMethod* onRenderObject)
{
    const CustomAttributes attributes(onRenderObject ? mono_custom_attrs_from_method(onRenderObject) : nullptr);
    MonoObject* attribute = attributes.Get(GetCommonScriptingClasses().renderBeforeQueues);
    // Without the method or its attribute one default queue is used, whereas an attribute with an
    // empty list gives none, and the hook is then not registered.
    if (!attribute)
        return {kAfterOpaqueQueue};
    const std::span queues = GetMonoArrayElements<int32_t>(GetMonoObjectData<MonoArray*>(*attribute));
    return {queues.begin(), queues.end()};
}

} // namespace

ScriptRenderHook::ScriptRenderHook(MonoBehaviour& behaviour) : m_Behaviour(behaviour)
{
    if (auto* manager = FindManager<RenderManager>()) {
        for (const int32_t queue : GetQueues(behaviour.GetCallback(ScriptCallback::OnRenderObject)))
            manager->AddRenderHook(*this, queue);
    }
}

ScriptRenderHook::~ScriptRenderHook()
{
    if (auto* manager = FindManager<RenderManager>())
        manager->RemoveRenderHook(*this);
}

void ScriptRenderHook::RenderBefore(int32_t queue, const ShaderReplacement& replacement)
{
    // Start may disable the behaviour, which is the end of this hook.
    MonoBehaviour& behaviour = m_Behaviour;
    if (replacement.shader.GetInstanceID() != 0 || !behaviour.CallStartOnce())
        return;
    MonoMethod* method = behaviour.GetCallback(ScriptCallback::OnRenderObject);
    // Asked only after Start has run, which may have switched the behaviour off.
    if (!method || !behaviour.IsActive())
        return;

    // The parameter is an int, or a type that a boxed int fits.
    MonoType* parameter = GetParameterType(method, 0);
    // The runtime takes a pointer to the value for an int parameter, but the object itself for a
    // reference type, hence the boxing below.
    void* argument = &queue;
    if (parameter && mono_type_get_type(parameter) != MonoTypeCode::Int32)
        argument = mono_value_box(mono_domain_get(), GetCommonScriptingClasses().int32, &queue);
    InvokeLogged(method, behaviour.GetInstance(), &argument, &behaviour);
}

void ScriptRenderHook::BeforeCull()
{
    m_Behaviour.CallFrameCallback(ScriptCallback::OnPreCullObject);
}

} // namespace Vorna
