/*
 * Enters a script's OnRenderImage in the image filters of the camera beside it when constructed,
 * takes it out again when destroyed, and in between goes through CallStartOnce ahead of the
 * callback.
 */
#include "Runtime/Mono/ScriptImageFilter.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/ScriptWrappers.h"

namespace Vorna {

ScriptImageFilter::ScriptImageFilter(MonoBehaviour& behaviour)
    : m_Behaviour(behaviour), m_Camera(behaviour.QueryComponent<Camera>())
{
    if (Camera* camera = m_Camera.GetIfResolved())
        camera->GetImageFilters().AddFilter(*this);
}

ScriptImageFilter::~ScriptImageFilter()
{
    if (Camera* camera = m_Camera.GetIfResolved())
        camera->GetImageFilters().RemoveFilter(*this);
}

void ScriptImageFilter::RenderImage(RenderTexture* source, RenderTexture* destination)
{
    // Start may destroy the textures, or disable the behaviour, which is the end of this filter.
    MonoBehaviour& behaviour = m_Behaviour;
    // The wrappers are fetched while both textures still exist. From CallStartOnce on, only locals
    // are used, because this filter may be gone.
    void* arguments[] = {ObjectToScriptObject(source), ObjectToScriptObject(destination)};
    if (!behaviour.CallStartOnce())
        return;
    if (MonoMethod* method = behaviour.GetCallback(ScriptCallback::OnRenderImage))
        InvokeLogged(method, behaviour.GetInstance(), arguments, &behaviour);
}

int32_t ScriptImageFilter::GetQueue() const
{
    const GameObject* gameObject = m_Behaviour.GetGameObjectPtr();
    // A script without a game object has no place among components, and gets -1.
    return gameObject ? gameObject->GetComponentIndex(&m_Behaviour) : -1;
}

} // namespace Vorna
