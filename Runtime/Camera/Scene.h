#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CullingVolume.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Renderer.h"

namespace Vorna {

/// What the scene keeps of a renderer, so that culling reads one array from end to end.
struct SceneNode {
    AABB worldAABB;
    uint32_t layer = 0;
    BaseRenderer* renderer = nullptr;
    SceneSlot* slot = nullptr; ///< Null while no camera sees it.
};

/// Knows all that may be drawn: the components that are switched on, and the renderers of this frame only.
class Scene final : public LevelGameManager {
    VORNA_CLASS(Scene, LevelGameManager)

public:
    ~Scene() override;

    void AddRenderer(Renderer& renderer);
    /// The cameras that see it keep a slot without a renderer until they next cull.
    void RemoveRenderer(BaseRenderer& renderer);
    void UpdateRendererBounds(BaseRenderer& renderer);
    /// The same for a renderer whose transform moved. While no camera culls or renders, a renderer that a camera sees
    /// brings its slot up to date at once, since its transform is at hand and the cull need not fetch it again. The
    /// cull still brings it up to date if any transform has been written without a message since.
    void UpdateRendererTransform(BaseRenderer& renderer);
    void UpdateRendererLayer(BaseRenderer& renderer);

    void AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer);
    void ClearIntermediateRenderers() { Vorna::ClearIntermediateRenderers(m_IntermediateRenderers); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    /// Calls `visit(const SceneNode&, bool isIntermediate)` for the components, the newest first, then for the scene's
    /// intermediate renderers and the extra ones. The visitor may run scripts, after which the node is stale.
    /// Components that leave meanwhile are skipped, and so are those that join.
    template <class Visit> void ForEachRenderer(const IntermediateRenderers* extra, Visit visit)
    {
        ForEachRenderer(extra, visit, [](const SceneNode&, const SceneNode&) {});
    }

    /// The same for those in the volume. A camera's visitor reads the slot of each node that it is given, and the
    /// renderer and its transform of one whose slot is out of date, so those of the nodes a few places ahead are
    /// fetched meanwhile.
    template <class Visit> void Cull(const CullingVolume& volume, const IntermediateRenderers* extra, Visit visit)
    {
        // Within the walk, so that the planes are not fetched anew for each node by a call of its own.
        ForEachRenderer(
            extra,
            [&](const SceneNode& node, bool isIntermediate) __attribute__((always_inline)) {
                if (volume.Intersects(node.worldAABB, node.layer))
                    visit(node, isIntermediate);
            },
            [](const SceneNode& far, const SceneNode& near) {
                PrefetchSlotAndRenderer(far);
                PrefetchTransform(near);
            });
    }

    /// The node's slot, up to date, with a reference for the caller to release. A renderer that had none becomes
    /// visible, which may run scripts.
    SceneSlot& AcquireSceneSlot(const SceneNode& node)
    {
        if (!node.slot) [[unlikely]]
            return CreateSceneSlot(*node.renderer);

        SceneSlot& slot = *node.slot;
        ++slot.refCount;
        if (slot.dirty != TransformInfo::None) {
            const TransformInfo stale = GetStaleParts(slot);
            slot.dirty = TransformInfo::None;
            if (stale != TransformInfo::None)
                slot.renderer->UpdateTransformInfo(slot, stale);
        }
        return slot;
    }

    /// What the renderer's `UpdateTransformInfo` must bring up to date in the slot. A slot that a move brought up to
    /// date is taken for up to date until a transform is written without a message, which may be one that it hangs
    /// from.
    static TransformInfo GetStaleParts(const SceneSlot& slot)
    {
        if (slot.dirty != TransformInfo::Moved)
            return slot.dirty;
        return slot.silentWriteCount == Transform::GetSilentWriteCount() ? TransformInfo::None : TransformInfo::All;
    }

private:
    friend class BaseRenderer;
    friend void FreeSceneSlot(SceneSlot&);

    /// `lookAhead` sees the components that are visited some places later and half as many places later, if any.
    template <class Visit, class LookAhead>
    void ForEachRenderer(const IntermediateRenderers* extra, Visit visit, LookAhead lookAhead);
    static void PrefetchSlotAndRenderer(const SceneNode& node);
    static void PrefetchTransform(const SceneNode& node);

    SceneNode& GetNode(const BaseRenderer& renderer) { return m_Nodes[renderer.m_NodeIndex]; }
    SceneSlot& CreateSceneSlot(BaseRenderer& renderer);
    void CloseGapsIfMany();

    /// In the order of joining. A renderer that leaves makes a gap, so that leaving takes constant time.
    std::vector<SceneNode> m_Nodes;
    size_t m_GapCount = 0;
    int32_t m_WalkDepth = 0; ///< Nodes keep their places during a walk.
    IntermediateRenderers m_IntermediateRenderers;
};

inline Scene& GetScene()
{
    return GetManager<Scene>();
}

// The nodes are walked newest first, and the slots and renderers lie wherever they were made: a visit that waits for
// each in turn spends most of its time waiting. A slot that is out of date is written from its matrix to its marks, and
// a slot begins anywhere in a line, so all of its lines are fetched, to be written.
inline void Scene::PrefetchSlotAndRenderer(const SceneNode& node)
{
    constexpr size_t kCacheLineSize = 64;
    if (const SceneSlot* slot = node.slot) {
        const auto* bytes = reinterpret_cast<const char*>(slot);
        __builtin_prefetch(bytes, 1);
        __builtin_prefetch(bytes + kCacheLineSize, 1);
        __builtin_prefetch(bytes + sizeof(SceneSlot) - 1, 1);
        // Only a slot that is out of date sends the visit to its renderer, whose own fields, its transform and its mesh
        // among them, follow the first line of it. Whether it is out of date is not known before the slot arrives, so
        // the renderer is fetched for every slot.
        const auto* renderer = reinterpret_cast<const char*>(node.renderer);
        __builtin_prefetch(renderer);
        __builtin_prefetch(renderer + kCacheLineSize);
        __builtin_prefetch(renderer + 2 * kCacheLineSize);
    }
}

// Once the slot and the renderer have arrived, they tell whether the visit will work out a matrix from the transform,
// and where the transform is. A slot that a move brought up to date counts as one that is, since few turn out not to
// be. Only components join the scene as nodes, and a node without a renderer has no slot.
inline void Scene::PrefetchTransform(const SceneNode& node)
{
    if (const SceneSlot* slot = node.slot; slot && HasAny(slot->dirty, TransformInfo::All))
        static_cast<const Renderer*>(node.renderer)->PrefetchTransform();
}

template <class Visit, class LookAhead>
void Scene::ForEachRenderer(const IntermediateRenderers* extra, Visit visit, LookAhead lookAhead)
{
    constexpr size_t kLookAheadDistance = 8;
    CloseGapsIfMany();
    ++m_WalkDepth;
    for (size_t i = m_Nodes.size(); i-- > 0;) {
        if (i >= kLookAheadDistance)
            lookAhead(m_Nodes[i - kLookAheadDistance], m_Nodes[i - kLookAheadDistance / 2]);
        if (const SceneNode& node = m_Nodes[i]; node.renderer)
            visit(node, false);
    }
    --m_WalkDepth;

    for (const IntermediateRenderers* list : {&std::as_const(m_IntermediateRenderers), extra}) {
        for (size_t i = 0; list && i < list->size(); ++i) {
            if (IntermediateRenderer* renderer = (*list)[i].get()) {
                SceneSlot& slot = renderer->GetSlot();
                visit(SceneNode{slot.worldAABB, slot.layer, renderer, &slot}, true);
            }
        }
    }
}

} // namespace Vorna
