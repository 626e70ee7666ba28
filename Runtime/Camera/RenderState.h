#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxTypes.h"

namespace Vorna {

class Camera;
class Material;
class RenderTexture;
class Shader;

/// What a render out of turn must put back for the one that it interrupts.
struct RenderState {
    PPtr<Material> material;
    PPtr<Shader> shader;
    int32_t subShaderIndex = 0;
    int32_t passIndex = 0;
    DeviceRect viewport;
    PPtr<Camera> camera;
    PPtr<RenderTexture> activeTexture;
    CubemapFace activeFace = CubemapFace::Unknown;
};

/// The matrices go on the device's stacks, so each save needs its restore.
[[nodiscard]] RenderState SaveRenderState();
void RestoreRenderState(const RenderState& state);

} // namespace Vorna
