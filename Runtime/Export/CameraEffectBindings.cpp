/*
 * Exposes the settings of two camera effects to scripts, as plain pairs of getter and setter. No
 * value is checked or converted here, so any limits have to come from the components' own setters.
 */
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Shaders/Material.h"

// Skybox and Projector.

namespace Vorna {
namespace {

// The material is the one setting offered; the enabled switch comes from Behaviour.
void BindSkybox(ScriptApi& api)
{
    api.Class("sealed class Skybox : Behaviour")
        .Members({Property<&Skybox::GetMaterial, &Skybox::SetMaterial>("material")});
}

// Calls reach the projector unchanged, so a new setting needs no more than another line here and
// its two native methods.
void BindProjector(ScriptApi& api)
{
    api.Class("sealed class Projector : Behaviour")
        .Members({
            Property<&Projector::GetNearClipPlane, &Projector::SetNearClipPlane>("nearClipPlane"),
            Property<&Projector::GetFarClipPlane, &Projector::SetFarClipPlane>("farClipPlane"),
            Property<&Projector::GetFieldOfView, &Projector::SetFieldOfView>("fieldOfView"),
            Property<&Projector::GetAspectRatio, &Projector::SetAspectRatio>("aspectRatio"),
            Property<&Projector::IsOrthographic, &Projector::SetOrthographic>("orthographic"),
            Property<&Projector::GetOrthographicSize, &Projector::SetOrthographicSize>("orthographicSize"),
            Property<&Projector::GetIgnoreLayers, &Projector::SetIgnoreLayers>("ignoreLayers"),
            Property<&Projector::GetMaterial, &Projector::SetMaterial>("material"),
        });
}

// Two separate objects register the classes, and neither binding function depends on the other
// having run.
const BindingGroup kSkyboxGroup(BindSkybox);
const BindingGroup kProjectorGroup(BindProjector);

} // namespace
} // namespace Vorna
