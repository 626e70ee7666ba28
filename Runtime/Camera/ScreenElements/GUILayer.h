#pragma once

#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Math/Vector2.h"

namespace Vorna {

class GUIElement;

/// Has the camera of its game object draw the GUI elements, after its image filters.
class GUILayer final : public RenderLayer {
    VORNA_CLASS(GUILayer, RenderLayer)

public:
    /// Draws those in the camera's culling mask, from back to front.
    void RenderAfter(const ShaderReplacement& replacement) override;
    /// The foremost element there that the camera draws, or null. Those of the layer "Ignore Raycast" never count.
    GUIElement* HitTest(Vector2f screenPosition) const;

private:
    // The camera looks for the component itself.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

} // namespace Vorna
