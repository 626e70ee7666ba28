/*
 * Ties a renderer to its scene, through which its slot is found while it is visible, and packs the
 * lightmap index into a byte.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Scene.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

BaseRenderer::~BaseRenderer()
{
    if (m_Scene)
        m_Scene->RemoveRenderer(*this);
}

void BaseRenderer::RemoveFromScene()
{
    if (!m_Scene)
        return;

    // Asked before the removal, since `IsVisible` looks the slot up through the scene.
    const bool wasVisible = IsVisible();
    m_Scene->RemoveRenderer(*this);
    if (wasVisible)
        RendererBecameInvisible();
}

void BaseRenderer::SetLightmapIndex(int32_t index)
{
    const bool fits = index >= 0 && index < kNoStoredLightmap;
    m_LightmapIndex = fits ? static_cast<uint8_t>(index) : kNoStoredLightmap;
    if (!fits && index != kNoLightmap)
        LogError("Lightmap index must be less than 256");
}

SceneSlot* BaseRenderer::GetSceneSlot() const
{
    return m_Scene ? m_Scene->GetNode(*this).slot : nullptr;
}

} // namespace Vorna
