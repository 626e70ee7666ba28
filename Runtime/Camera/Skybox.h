#pragma once

#include "Runtime/Camera/RenderLayer.h"

namespace Vorna {

class Material;

/// Gives the camera of its game object a sky other than the scene's.
class Skybox final : public RenderLayer {
    VORNA_CLASS(Skybox, RenderLayer)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    Material* GetMaterial() const;
    void SetMaterial(PPtr<Material> material) { m_CustomSkybox = material; }

    /// Draws a cube around the current camera, just inside its far plane: a face for each pass of a shader with six,
    /// and otherwise the whole cube in each pass, with directions for texture coordinates. With `depthWriteOverride`
    /// the sky stands in for clearing the depth buffer.
    static void RenderSkybox(Material* material, bool depthWriteOverride, const ShaderReplacement& replacement);

private:
    // The camera looks for the component itself.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    PPtr<Material> m_CustomSkybox;
};

} // namespace Vorna
