/*
 * Hooks the layer into its game object's camera when added, and unhooks it from that same camera
 * on removal or destruction.
 */
#include "Runtime/Camera/RenderLayer.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Camera.h"

namespace Vorna {

VORNA_REGISTER_CLASS(RenderLayer);

RenderLayer::~RenderLayer()
{
    RenderLayer::RemoveFromManager();
}

void RenderLayer::AddToManager()
{
    Camera* camera = QueryComponent<Camera>();
    m_Camera = camera;
    if (camera)
        camera->AddRenderLayerHook(*this);
}

void RenderLayer::RemoveFromManager()
{
    // Remembered rather than queried again, since the camera may be gone by now.
    if (Camera* camera = m_Camera.GetIfResolved())
        camera->RemoveRenderLayerHook(*this);
    m_Camera = nullptr;
}

} // namespace Vorna
