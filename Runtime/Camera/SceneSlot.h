#pragma once

#include "Runtime/Math/AABB.h"

#include <span>

namespace Vorna {

class BaseRenderer;

/// The parts of a slot that are out of date. `Moved` is no part: it marks a slot that the move of its renderer's
/// transform brought up to date as a whole, which is out of date after all once a transform has been written without a
/// message.
enum class TransformInfo : uint8_t { None = 0, Matrix = 4, Bounds = 8, All = Matrix | Bounds, Moved = 16 };
template <> inline constexpr bool kIsFlagEnum<TransformInfo> = true;

/// What drawing needs to know of a renderer that some camera sees. A renderer of the scene becomes visible when its
/// slot is made, and invisible when the last reference to the slot is released. Main thread only.
struct SceneSlot {
    Matrix4x4f matrix; ///< Object to world. That of a component has no scale.
    AABB localAABB;    ///< In the space of `matrix`, so with the scale that it lacks.
    AABB worldAABB;
    /// Null once the renderer has left the scene, which any script can bring about: look again after calling one.
    BaseRenderer* renderer = nullptr;
    int32_t instanceID = 0; ///< Of the renderer, for breaking ties; 0 for one that is no object.
    int32_t refCount = 0;
    uint8_t layer = 0; ///< Below 32.
    TransformType transformType = TransformType::NoScale;
    TransformInfo dirty = TransformInfo::None;
    bool sendWillRender = false;
    uint32_t silentWriteCount = 0; ///< Of the transforms, as it was when the slot was marked `Moved`.
};

/// World to object. Only a mesh drawn for one frame brings a matrix that may scale.
inline Matrix4x4f GetWorldToObject(const SceneSlot& slot)
{
    Matrix4x4f inverse = InvertRigidMatrix(slot.matrix);
    if (IsScaled(slot.transformType))
        InvertAffineMatrix(slot.matrix, inverse);
    return inverse;
}

/// What a camera sees: the renderers of this frame only, then those of the scene, the newest first.
using VisibleList = std::span<SceneSlot* const>;

/// From a pool, with one reference.
SceneSlot& AllocateSceneSlot(BaseRenderer& renderer);
/// Once the last reference is gone. Tells the renderer, if any, that it has become invisible, which may run scripts.
void FreeSceneSlot(SceneSlot& slot);
/// Gives up a reference. The last one may run scripts.
inline void ReleaseSceneSlot(SceneSlot& slot)
{
    // Most slots stay in view from one cull to the next, and so are held by more than this reference.
    if (--slot.refCount > 0) [[likely]]
        return;
    FreeSceneSlot(slot);
}

namespace Detail {
inline constinit const SceneSlot* gCurrentSceneSlot = nullptr;
}

/// The slot that is being drawn, or made. Null for none.
inline void SetCurrentSceneSlot(const SceneSlot* slot)
{
    Detail::gCurrentSceneSlot = slot;
}

/// How a script pass finds the object that it draws. May be null.
inline BaseRenderer* GetCurrentRenderer()
{
    return Detail::gCurrentSceneSlot ? Detail::gCurrentSceneSlot->renderer : nullptr;
}

} // namespace Vorna
