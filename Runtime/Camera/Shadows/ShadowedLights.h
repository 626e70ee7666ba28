#pragma once

#include "Runtime/Camera/LightSelection.h"
#include "Runtime/Camera/RenderPassList.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/ShadeLang/Program.h"

namespace Vorna {

struct ShadowedLightEntry {
    PPtr<Light> light;
    MinMaxAABB receiverBounds;
    RenderPassList passes; ///< The pixel-lit ones of its receivers.
};

/// The lights that throw shadows on something in one render of one camera, in the order in which they were found.
/// Only one shadow map is kept at a time. So the first light, the main one, is drawn among all other passes, and each
/// additional light by itself, after the opaque queues. It allocates nothing once warm.
class ShadowedLights {
public:
    /// Empties the list, and reads the quality level and what the device can do.
    void BeginRender(const Matrix4x4f& worldToCamera);
    void Clear() { m_Count = 0; }

    /// Of the kinds that its shader knows, those that the object gets.
    ShadeLang::ShadowKeywordMask GetReceivedShadows(const SceneSlot& object, int32_t queue,
                                                    ShadeLang::ShadowKeywordMask shaderKinds) const;

    /// Files a pixel-lit pass under those of the object's lights that shadow it. False when additional lights draw all
    /// of it.
    bool AddReceiver(RenderPassEntry pass, const AABB& bounds, ShadeLang::ShadowKeywordMask received,
                     std::span<const ObjectLightEntry> pixelLights);

    /// Null unless the light is listed, and its kind of shadow is among those received.
    const ShadowedLightEntry* Find(const Light& light, ShadeLang::ShadowKeywordMask received) const;
    bool IsMain(const ShadowedLightEntry& entry) const { return &entry == m_Entries.data(); }
    std::span<ShadowedLightEntry> GetEntries() { return std::span(m_Entries).first(m_Count); }

private:
    bool CastsShadows(const Light& light, ShadeLang::ShadowKeywordMask received) const;
    /// Whether all of that sphere is.
    bool IsBeyondShadowDistance(const Vector3f& center, float radius) const;
    size_t FindIndex(const Light& light) const;
    size_t FindOrAdd(const Light& light);

    Matrix4x4f m_WorldToCamera;
    float m_ShadowDistance = 0;
    ShadeLang::ShadowKeywordMask m_Available = ShadeLang::ShadowKeywordMask::None;
    std::vector<ShadowedLightEntry> m_Entries; ///< Those from the count on wait to be used again.
    size_t m_Count = 0;
};

} // namespace Vorna
