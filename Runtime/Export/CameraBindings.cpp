/*
 * Exposes cameras to scripts: their settings, matrices, coordinate conversions and rendering on
 * demand. Most members map directly onto Camera. The helpers handle what a direct mapping cannot,
 * such as null arguments, array lengths and fixed render flags. The current camera and the list of
 * cameras come from the render manager, and screen size comes from the screen manager, so these
 * need no camera instance.
 */
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

// The optional tells a null array from an empty one: null raises a null exception, while an empty
// array fails the length test and raises the message about 32 floats.
void SetLayerCullDistances(Camera& self, std::optional<std::span<const float>> distances)
{
    if (!distances)
        RaiseNullException();
    LayerDistances copy;
    // The length must be checked before the copy, because ranges::copy writes as many elements as
    // the source holds and the target has a fixed size. An array of 31 or 33 floats raises and
    // leaves the camera's distances as they were.
    if (distances->size() != copy.size())
        RaiseMonoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    std::ranges::copy(*distances, copy.begin());
    self.SetLayerCullDistances(copy);
}

void CopyFrom(Camera& self, const Camera& other)
{
    self.CopyFrom(other);
}

// The flags are a template argument, so each combination becomes a separate function that can be
// bound under its own script name without a flags parameter. Render and RenderDontRestore are the
// same code and differ by the DontRestore flag.
template <RenderFlags kFlags> void Render(Camera& self)
{
    self.StandaloneRender(kFlags);
}

// The shader and tag travel with this one render call, whereas SetReplacementShader hands them to
// the camera separately from any render.
void RenderWithShader(Camera& self, Shader* shader, const std::string& tag)
{
    self.StandaloneRender(RenderFlags::SetTarget, {shader, tag});
}

// One body serves both kinds of target. The member function is a template argument because the two
// Camera methods have different names as well as different target types. The result is the
// camera's own, except that a null target logs an error and returns false before the camera is
// touched.
template <class Target, bool (Camera::*kRender)(Target*, uint32_t)>
bool RenderToCubemap(Camera& self, Target* cubemap, uint32_t faceMask)
{
    if (cubemap)
        return (self.*kRender)(cubemap, faceMask);
    LogError("Cubemap must not be null");
    return false;
}

// Passing null is a valid request, not an error: it leaves no current camera and no active render
// texture.
void SetupCurrent(Camera* camera)
{
    // The called function returns void, so this return merely ends the function early. Without it,
    // the lines below would clear the camera that was just set up.
    if (camera)
        return camera->StandaloneSetup();
    GetRenderManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr);
}

void BindCamera(ScriptApi& api)
{
    api.Enum<CameraClearFlags>("CameraClearFlags")
        .Values({
            {"Skybox", CameraClearFlags::Skybox},
            {"SolidColor", CameraClearFlags::SolidColor},
            {"DepthOnly", CameraClearFlags::DepthOnly},
            {"Nothing", CameraClearFlags::Nothing},
        });
    api.Enum<DepthTextureMode>("DepthTextureMode")
        .Values({
            {"None", DepthTextureMode::None},
            {"Depth", DepthTextureMode::Depth},
            {"DepthNormals", DepthTextureMode::DepthNormals},
        });

    using Manager = Through<&GetRenderManager>;
    // Several members share one native source and must stay in step. pixelWidth and pixelHeight
    // are read from pixelRect, and ResetReplacementShader is SetReplacementShader with an empty
    // shader and tag. Screen sizes are cast to float for scripts. The layer distances are read
    // straight from the camera but written through the checked helper above. The two cubemap
    // bindings end up as one script name, RenderToCubemap, told apart by the type of the target.
    api.Class("sealed class Camera : Behaviour")
        .Members({
            Property<&Camera::GetClearFlags, &Camera::SetClearFlags>("clearFlags"),
            Property<&Camera::GetBackgroundColor, &Camera::SetBackgroundColor>("backgroundColor"),
            Property<&Camera::GetCullingMask, &Camera::SetCullingMask>("cullingMask"),
            Property<&Camera::GetLayerCullDistances, &SetLayerCullDistances>("layerCullDistances"),
            Property<&Camera::GetDepth, &Camera::SetDepth>("depth"),
            Property<&Camera::GetTargetTexture, &Camera::SetTargetTexture>("targetTexture"),
            Property<&Camera::GetDepthTextureMode, &Camera::SetDepthTextureMode>("depthTextureMode"),
            Method<&Camera::SetReplacementShader>("SetReplacementShader(shader, replacementTag)"),
            Method<[](Camera& self) { self.SetReplacementShader({}, {}); }>("ResetReplacementShader()"),
            Method<&CopyFrom>("CopyFrom(other)"),

            Property<&Camera::GetFieldOfView, &Camera::SetFieldOfView>("fieldOfView"),
            Property<&Camera::GetNear, &Camera::SetNear>("nearClipPlane"),
            Property<&Camera::GetFar, &Camera::SetFar>("farClipPlane"),
            Property<&Camera::IsOrthographic, &Camera::SetOrthographic>("orthographic"),
            Property<&Camera::GetOrthographicSize, &Camera::SetOrthographicSize>("orthographicSize"),
            Property<&Camera::GetAspect, &Camera::SetAspect>("aspect"),
            Method<&Camera::ResetAspect>("ResetAspect()"),

            Property<&Camera::GetCameraToWorldMatrix>("cameraToWorldMatrix"),
            Property<&Camera::GetWorldToCameraMatrix, &Camera::SetWorldToCameraMatrix>("worldToCameraMatrix"),
            Method<&Camera::ResetWorldToCameraMatrix>("ResetWorldToCameraMatrix()"),
            Property<&Camera::GetProjectionMatrix, &Camera::SetProjectionMatrix>("projectionMatrix"),
            Method<&Camera::ResetProjectionMatrix>("ResetProjectionMatrix()"),
            Property<&Camera::GetVelocity>("velocity"),

            Property<&Camera::GetNormalizedViewportRect, &Camera::SetNormalizedViewportRect>("rect"),
            Property<&Camera::GetPixelRect, &Camera::SetPixelRect>("pixelRect"),
            Property<[](const Camera& self) { return self.GetPixelRect().width; }>("pixelWidth"),
            Property<[](const Camera& self) { return self.GetPixelRect().height; }>("pixelHeight"),
            StaticMethod<[] { return static_cast<float>(GetScreenManager().GetWidth()); }>("GetScreenWidth()"),
            StaticMethod<[] { return static_cast<float>(GetScreenManager().GetHeight()); }>("GetScreenHeight()"),

            Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint(position)"),
            Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint(position)"),
            Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint(position)"),
            Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint(position)"),
            Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint(position)"),
            Method<&Camera::ViewportToScreenPoint>("ViewportToScreenPoint(position)"),
            Method<&Camera::ScreenPointToRay>("ScreenPointToRay(position)"),
            Method<&Camera::ViewportPointToRay>("ViewportPointToRay(position)"),

            Manager::Property<&RenderManager::GetCurrentCamera>("current"),
            Manager::Property<&RenderManager::GetOnScreenCameras>("allCameras"),
            StaticMethod<&SetupCurrent>("SetupCurrent(camera)"),
            Method<[](Camera& self) { self.Clear(); }>("DoClear()"),
            Method<&Render<RenderFlags::SetTarget>>("Render()"),
            Method<&Render<RenderFlags::SetTarget | RenderFlags::DontRestore>>("RenderDontRestore()"),
            Method<&RenderWithShader>("RenderWithShader(shader, replacementTag)"),
            // A face mask of 63 has a bit for each of the six faces.
            Method<&RenderToCubemap<RenderTexture, &Camera::RenderToCubemap>>(
                "Internal_RenderToCubemapRT(cubemap, faceMask = 63) as RenderToCubemap"),
            Method<&RenderToCubemap<Cubemap, &Camera::RenderToCubemapTexture>>(
                "Internal_RenderToCubemapTexture(cubemap, faceMask = 63) as RenderToCubemap"),
        });
}

// The bindings above are reached through this object alone, since BindCamera is not visible to
// other source files.
const BindingGroup kGroup(BindCamera);

} // namespace
} // namespace Vorna
