/*
 * Saves the state of a render in progress and puts it back once another has run in between.
 * Matrices go on the device's stacks and the rest into the returned struct, so nested saves must
 * be restored in reverse order.
 */
#include "Runtime/Camera/RenderState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

RenderState SaveRenderState()
{
    GfxDevice& device = GetGfxDevice();
    device.PushMatrices();

    const MaterialPass pass = Material::GetCurrentMaterialAndPass();
    return {.material = pass.material,
            .shader = pass.shader,
            .subShaderIndex = pass.subShaderIndex,
            .passIndex = pass.passIndex,
            .viewport = device.GetViewport(),
            .camera = GetRenderManager().GetCurrentCamera(),
            .activeTexture = RenderTexture::GetActive(),
            .activeFace = RenderTexture::GetActiveCubeFace()};
}

void RestoreRenderState(const RenderState& state)
{
    // The target comes first, since the camera tells the shaders whether that flips the picture.
    RenderTexture::SetActive(state.activeTexture, state.activeFace);

    // With no camera to return to, the current one is cleared and no set-up runs.
    Camera* camera = state.camera;
    GetRenderManager().SetCurrentCamera(camera);
    if (camera)
        camera->SetupRender(RenderFlags::None);

    Material* material = state.material;
    if (Shader* shader = state.shader; shader && material)
        material->SetPassWithShader(state.passIndex, *shader, state.subShaderIndex);

    GfxDevice& device = GetGfxDevice();
    // Viewport and matrices come last, so that they replace whatever setting the target and the
    // camera up left there.
    device.SetViewport(state.viewport);
    device.PopMatrices();
}

} // namespace Vorna
