/*
 * Registers the camera beside it with the FlareManager when the layer is added, withdraws it on
 * removal, and draws the flares when RenderAfter is called.
 */
#include "Runtime/Camera/Flares/FlareLayer.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flares/FlareManager.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

VORNA_REGISTER_CLASS(FlareLayer);

FlareLayer::~FlareLayer()
{
    FlareLayer::RemoveFromManager();
}

void FlareLayer::AddToManager()
{
    if (const Camera* camera = QueryComponent<Camera>()) {
        m_CameraID = camera->GetInstanceID();
        FlareManager::Get().AddCamera(*camera);
    }
    RenderLayer::AddToManager();
}

void FlareLayer::RemoveFromManager()
{
    // Zeroing the id makes a second removal skip the camera, as when the destructor follows an
    // earlier removal.
    if (const int32_t cameraID = std::exchange(m_CameraID, 0); cameraID != 0)
        FlareManager::Get().RemoveCamera(cameraID);
    RenderLayer::RemoveFromManager();
}

void FlareLayer::RenderAfter(const ShaderReplacement& replacement)
{
    FlareManager::Get().RenderFlares(replacement.shader, replacement.tag);
}

} // namespace Vorna
