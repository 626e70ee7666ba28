#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Camera/LightSelection.h"
#include "Runtime/Camera/RenderHooks.h"
#include "Runtime/Camera/RenderPassList.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowMapRenderer.h"
#include "Runtime/Camera/Shadows/ShadowedLights.h"

namespace Vorna {

class Camera;
class Material;

/// Draws what one camera sees. It first chooses the lights and the passes of every material of every object, then sorts
/// all those passes and draws them. Its lists keep their room, so a warm frame allocates nothing.
class ForwardRenderLoop {
public:
    /// The camera keeps this call from being re-entered, and the loop, the list and its slots alive. Anything else,
    /// the camera included, may be gone after a call that runs a script.
    void Render(Camera& camera, VisibleList visible, const ShaderReplacement& replacement);

private:
    /// A pass that the quality level allows.
    struct ShaderPass {
        int32_t index;
        ShadeLang::PassTags tags;
    };

    /// How a material is drawn in this render. Objects that follow each other in the visible list share it.
    struct Shading {
        PPtr<Material> reference; ///< As the renderers hold it.
        LazyPtr<Material> material;
        LazyPtr<Shader> shader; ///< After replacement. Without one there are no passes.
        int32_t materialID = 0;
        int32_t subShaderIndex = 0;
        int32_t queue = 0;
        uint32_t firstPass = 0;
        uint32_t passCount = 0;
        bool isPixelLit = false;
        ShadeLang::ShadowKeywordMask shadowKinds = ShadeLang::ShadowKeywordMask::None;
        ColorRGBA color;
        ColorRGBA specularColor;
    };

    /// One material of one object. Small, for the draws read items out of order.
    struct RenderItem {
        const SceneSlot* slot;
        uint32_t shading;
        uint32_t lights; ///< Its light record.
        ShadeLang::ShadowKeywordMask receivedShadows;
    };

    // ForwardRenderLoop.cpp
    void BeginRender(Camera& camera);
    static void PrefetchVisible(VisibleList visible, size_t place);
    float CalculateSortDistance(const SceneSlot& slot) const;
    /// One item for each of the object's materials whose shading has passes to draw.
    void AddItems(const SceneSlot& slot, const ShaderReplacement& replacement);
    /// Makes the shading of the material at the index, and gives what is left of the object's materials.
    std::span<const PPtr<Material>> AddShading(const SceneSlot& slot, std::span<const PPtr<Material>> materials,
                                               size_t index, const ShaderReplacement& replacement);
    static std::span<const PPtr<Material>> GetMaterials(const SceneSlot& slot);
    Shading MakeShading(PPtr<Material> reference, const ShaderReplacement& replacement);
    void AddItem(const SceneSlot& slot, int32_t materialIndex, uint32_t shadingIndex);
    /// The index of the object's light record. Objects lit alike one after the other share a record.
    uint32_t SelectLights(const SceneSlot& slot, bool isPixelLit);
    /// After a script may have changed the lights.
    void FollowLights();
    uint32_t AddLightRecord(const ObjectLightRecord& record);
    const ObjectLightRecord& GetLights(const RenderItem& item) const { return m_LightRecords[item.lights]; }

    // ForwardRenderLoopDrawing.cpp
    void DrawPasses(const ShaderReplacement& replacement);
    void PrefetchObjects(std::span<const RenderPassEntry> passes, size_t place) const;
    void LeaveObjects() const;
    void DrawEntry(const RenderPassEntry& entry);
    void SetupObject(const RenderPassEntry& entry, const RenderItem& item, const ObjectLightRecord& lights) const;
    void SetupObjectTransformAndLightmap(const SceneSlot& slot) const;
    void DrawPixelLights(const RenderPassEntry& entry) const;
    void DrawWithPixelLight(const RenderPassEntry& entry, Light& light, float weight, const ShadowMap* shadows,
                            bool isFirstPass) const;
    void DrawWithPass(const RenderPassEntry& entry, const RenderItem& item, bool isFirstPass) const;

    // ForwardRenderLoopShadows.cpp
    void RenderMainShadows();
    /// Ends the shadows of this render; a second call does nothing.
    void DrawAdditionalShadowedLights();
    void DrawShadowedLightPasses(ShadowedLightEntry& entry);
    ShadowMap RenderShadowedLight(ShadowedLightEntry& entry);
    ScopedTempBuffer CollectScreenSpaceShadows(const ShadowedLightEntry& entry, const ShadowMap& map);
    void DrawWithCollectorPass(const RenderPassEntry& entry) const;
    void SetupMainShadowReceiver();
    void SetupShadowReceiver(Light* light, const ShadowMap& shadows) const;

    LazyPtr<Camera> m_Camera;
    Vector3f m_CameraPosition;
    Matrix4x4f m_WorldToCamera;
    bool m_IsOrthographic = false;
    LightLimits m_LightLimits{};
    std::span<const ActiveLight> m_ActiveLights; ///< As the light selection was last given them.
    bool m_AreAllLightsDirectional = false;

    /// The lights chosen last, which the next object shares while every light is directional.
    struct LastLights {
        uint32_t record = UINT32_MAX; ///< None yet.
        uint8_t layer = 0;
        bool isPixelLit = false;
    };
    LastLights m_LastLights;

    std::vector<ShaderPass> m_ShaderPasses;
    std::vector<Shading> m_Shadings;
    std::vector<RenderItem> m_Items;
    std::vector<ObjectLightRecord> m_LightRecords;
    LightSelection m_Lights;
    RenderPassList m_Passes;

    ShadowedLights m_ShadowedLights;
    ShadowCameraData m_ShadowCamera;
    ShadowMapRenderer m_ShadowMapRenderer;
    ShadowMap m_MainShadows;
};

} // namespace Vorna
