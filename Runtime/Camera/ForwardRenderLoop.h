#pragma once

#include "Runtime/Camera/RenderHooks.h"
#include "Runtime/Camera/SceneSlot.h"

namespace Vorna {

class Camera;

/// Draws what one camera sees.
class ForwardRenderLoop {
public:
    /// The camera keeps this call from being re-entered, and the loop, the list and its slots alive. Anything else,
    /// the camera included, may be gone after a call that runs a script.
    void Render(Camera& camera, VisibleList visible, const ShaderReplacement& replacement);
};

} // namespace Vorna
