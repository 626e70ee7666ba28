#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderHooks.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

namespace Vorna {

/// Draws the glows of a scene, those of lights too, in one batch ahead of the transparent objects. Main thread only.
class HaloManager final : public LevelGameManager, RenderQueueHook {
    VORNA_CLASS(HaloManager, LevelGameManager)

public:
    static constexpr int32_t kNoHalo = 0;

    ~HaloManager() override;
    void OnAfterLoad(LoadMode mode) override;

    /// Gives the handle of a new, black halo. The other two ignore a handle that names none.
    int32_t AddHalo();
    /// The size is the radius.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);
    void DeleteHalo(int32_t handle);

private:
    struct HaloRecord {
        Vector3f position;
        ColorRGBA32 color{0, 0, 0};
        float size = 1;
        int32_t handle = kNoHalo;
        uint32_t layerMask = 1;
    };

    std::vector<HaloRecord>::iterator Find(int32_t handle);
    void JoinRenderManager();
    void RenderBefore(int32_t queue, const ShaderReplacement& replacement) override;
    bool WriteChunk() const;

    std::vector<HaloRecord> m_Halos; ///< By ascending handle.
    bool m_HasJoined = false;
};

} // namespace Vorna
