#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

namespace {

void DrawUnlit(const SceneSlot& slot, int32_t materialIndex, const ShaderReplacement& replacement)
{
    Material* material = slot.renderer->GetMaterial(materialIndex);
    if (!material)
        material = Material::GetSharedDefaultMaterial();
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material->GetShader(), replacement.shader, replacement.tag);
    if (!shader)
        return;

    slot.renderer->ApplyCustomProperties(materialIndex);
    SetupPassAmbient(0, *material);
    if (material->SetPassWithShader(0, *shader, subShaderIndex) && slot.renderer) {
        SetupObjectMatrix(slot.matrix, slot.transformType);
        slot.renderer->Render(materialIndex);
    }
}

} // namespace

void ForwardRenderLoop::Render(Camera& camera, VisibleList visible, const ShaderReplacement& replacement)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    for (const SceneSlot* slot : visible) {
        for (int32_t i = 0; slot->renderer && i < slot->renderer->GetMaterialCount(); ++i) {
            SetCurrentSceneSlot(slot);
            DrawUnlit(*slot, i, replacement);
            device.SetWorldMatrix(worldToCamera);
        }
    }
    SetCurrentSceneSlot(nullptr);

    auto hooks = GetRenderManager().BeginQueueHooks();
    GetRenderManager().RunQueueHooks(hooks, replacement);
}

} // namespace Vorna
