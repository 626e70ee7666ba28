#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CullingVolume.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Threads/JobScheduler.h"

#include <span>

namespace Vorna {

/// What the scene keeps of a renderer, so that culling reads one array from end to end.
struct SceneNode {
    AABB worldAABB; ///< Stale while `isBoundsOutOfDate`: a walk over the nodes brings it up to date first.
    uint32_t layer = 0;
    bool isBoundsOutOfDate = false;
    BaseRenderer* renderer = nullptr;
    SceneSlot* slot = nullptr; ///< Null while no camera sees it.
};

/// Knows all that may be drawn: the components that are switched on, and the renderers of this frame only.
class Scene final : public LevelGameManager {
    VORNA_CLASS(Scene, LevelGameManager)

public:
    ~Scene() override;

    void AddRenderer(BaseRenderer& renderer);
    /// The cameras that see it keep a slot without a renderer until they next cull.
    void RemoveRenderer(BaseRenderer& renderer);
    /// Works the renderer's bounds out now.
    void UpdateRendererBounds(BaseRenderer& renderer);
    /// Leaves that to `UpdateOutOfDateBounds`, for a renderer that can have it done on any thread.
    void MarkRendererBoundsOutOfDate(BaseRenderer& renderer);
    bool IsRendererBoundsOutOfDate(const BaseRenderer& renderer) const
    {
        return m_Nodes[renderer.m_NodeIndex].isBoundsOutOfDate;
    }
    void UpdateRendererLayer(BaseRenderer& renderer);

    /// Brings the bounds of the nodes and their slots up to date, spread over the cores when they are many. The walks
    /// below do so themselves; whoever reads a slot's `worldAABB` after scripts may have run calls it first.
    void UpdateOutOfDateBounds();

    void AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer);
    void ClearIntermediateRenderers() { Vorna::ClearIntermediateRenderers(m_IntermediateRenderers); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    /// Calls `visit(const SceneNode&, bool isIntermediate)` for the components, the newest first, then for the scene's
    /// intermediate renderers and the extra ones. The visitor may run scripts, after which the node is stale.
    /// Components that leave meanwhile are skipped, and so are those that join. Each node's bounds are up to date.
    template <class Visit> void ForEachRenderer(const IntermediateRenderers* extra, Visit visit)
    {
        ForEachRenderer(extra, visit, [](const SceneNode&) {});
    }

    /// The same for those in the volume. A camera's visitor reads the slot and the renderer of each node that it is
    /// given, so those of the nodes a few places ahead are fetched meanwhile. In a large scene the nodes are tested,
    /// and the matrices of their slots brought up to date, in chunks spread over the cores; the visits then follow in
    /// the same order on this thread. Once a visit has changed the bounds or the layers, the rest is walked here, as
    /// in a small scene, so that each node is tested as it stands when its turn comes.
    template <class Visit> void Cull(const CullingVolume& volume, const IntermediateRenderers* extra, Visit visit);

    /// The node's slot, up to date, with a reference for the caller to release. A renderer that had none becomes
    /// visible, which may run scripts.
    SceneSlot& AcquireSceneSlot(const SceneNode& node)
    {
        if (!node.slot) [[unlikely]]
            return CreateSceneSlot(*node.renderer);

        SceneSlot& slot = *node.slot;
        ++slot.refCount;
        if (slot.dirty != TransformInfo::None)
            slot.renderer->UpdateTransformInfo(slot, std::exchange(slot.dirty, TransformInfo::None));
        return slot;
    }

private:
    friend class BaseRenderer;
    friend void ReleaseSceneSlot(SceneSlot&);

    /// Nodes per chunk when the work is spread over the cores; fewer than two chunks' worth stay on this thread.
    static constexpr size_t kChunkSize = 512;
    static constexpr size_t kLeastItemsToSpread = 2 * kChunkSize;

    /// `lookAhead` sees the component that is visited some places later, if any.
    template <class Visit, class LookAhead>
    void ForEachRenderer(const IntermediateRenderers* extra, Visit visit, LookAhead lookAhead);
    /// Visits the nodes from `index` down to the first, testing each against the volume as its turn comes.
    template <class Visit> void CullFrom(size_t index, const CullingVolume& volume, Visit visit);
    template <class Visit> void VisitIntermediateRenderers(const IntermediateRenderers* extra, Visit visit);
    static void PrefetchSlotAndRenderer(const SceneNode& node);

    /// Fills `m_ChunkVisible` with the nodes in the volume, a list in walk order for each chunk, and brings up to date
    /// the matrices of their slots where the renderer allows it off this thread.
    void FindVisibleInChunks(const CullingVolume& volume);
    std::span<const uint32_t> GetChunkVisible(size_t chunk) const
    {
        return std::span(m_ChunkVisible).subspan(chunk * kChunkSize, m_ChunkVisibleCounts[chunk]);
    }

    SceneNode& GetNode(const BaseRenderer& renderer) { return m_Nodes[renderer.m_NodeIndex]; }
    SceneSlot& CreateSceneSlot(BaseRenderer& renderer);
    void CloseGapsIfMany();

    /// In the order of joining. A renderer that leaves makes a gap, so that leaving takes constant time.
    std::vector<SceneNode> m_Nodes;
    size_t m_GapCount = 0;
    int32_t m_WalkDepth = 0; ///< Nodes keep their places during a walk.
    /// Counts the changes to what culling reads of the nodes, their bounds and layers.
    uint32_t m_ChangeCount = 0;
    /// The indices of the nodes marked out of date, each once; a node that has left since is a gap.
    std::vector<uint32_t> m_OutOfDate;
    bool m_IsUpdatingBounds = false;
    /// Kept from cull to cull: a chunk's visible nodes lie from `chunk * kChunkSize` on, their count beside.
    std::vector<uint32_t> m_ChunkVisible;
    std::vector<uint32_t> m_ChunkVisibleCounts;
    /// Per chunk of out-of-date nodes, whether it left some for this thread.
    std::vector<uint8_t> m_ChunkLeftOver;
    IntermediateRenderers m_IntermediateRenderers;
};

inline Scene& GetScene()
{
    return GetManager<Scene>();
}

// The nodes are walked newest first, and the slots and renderers lie wherever they were made: a visit that waits for
// each in turn spends most of its time waiting.
inline void Scene::PrefetchSlotAndRenderer(const SceneNode& node)
{
    constexpr size_t kCacheLineSize = 64;
    if (const SceneSlot* slot = node.slot) {
        __builtin_prefetch(slot);
        __builtin_prefetch(&slot->refCount);
        // The renderer's own fields, its transform among them, follow the first line of it.
        __builtin_prefetch(node.renderer);
        __builtin_prefetch(reinterpret_cast<const char*>(node.renderer) + kCacheLineSize);
    }
}

template <class Visit, class LookAhead>
void Scene::ForEachRenderer(const IntermediateRenderers* extra, Visit visit, LookAhead lookAhead)
{
    constexpr size_t kLookAheadDistance = 8;
    UpdateOutOfDateBounds();
    CloseGapsIfMany();
    ++m_WalkDepth;
    for (size_t i = m_Nodes.size(); i-- > 0;) {
        if (i >= kLookAheadDistance)
            lookAhead(m_Nodes[i - kLookAheadDistance]);
        if (const SceneNode& node = m_Nodes[i]; node.renderer) {
            // A script that an earlier visit ran has moved it.
            if (node.isBoundsOutOfDate) [[unlikely]]
                UpdateOutOfDateBounds();
            visit(node, false);
        }
    }
    --m_WalkDepth;
    VisitIntermediateRenderers(extra, visit);
}

template <class Visit> void Scene::VisitIntermediateRenderers(const IntermediateRenderers* extra, Visit visit)
{
    for (const IntermediateRenderers* list : {&std::as_const(m_IntermediateRenderers), extra}) {
        for (size_t i = 0; list && i < list->size(); ++i) {
            if (IntermediateRenderer* renderer = (*list)[i].get()) {
                SceneSlot& slot = renderer->GetSlot();
                visit(SceneNode{.worldAABB = slot.worldAABB, .layer = slot.layer, .renderer = renderer, .slot = &slot},
                      true);
            }
        }
    }
}

template <class Visit> void Scene::Cull(const CullingVolume& volume, const IntermediateRenderers* extra, Visit visit)
{
    const auto visitInVolume = [&](const SceneNode& node, bool isIntermediate) {
        if (volume.Intersects(node.worldAABB, node.layer))
            visit(node, isIntermediate);
    };
    // The lists of the chunks are the scene's, so a cull within a walk takes the plain one.
    if (m_WalkDepth != 0 || m_Nodes.size() < kLeastItemsToSpread || !GetJobScheduler()) {
        ForEachRenderer(extra, visitInVolume, [](const SceneNode& ahead) { PrefetchSlotAndRenderer(ahead); });
        return;
    }

    UpdateOutOfDateBounds();
    CloseGapsIfMany();
    FindVisibleInChunks(volume);

    constexpr size_t kLookAheadDistance = 8;
    ++m_WalkDepth;
    const uint32_t changeCount = m_ChangeCount;
    size_t next = m_Nodes.size(); // One past the next node in walk order.
    for (size_t chunk = 0; chunk < m_ChunkVisibleCounts.size() && next != 0; ++chunk) {
        const std::span<const uint32_t> visible = GetChunkVisible(chunk);
        for (size_t place = 0; place < visible.size(); ++place) {
            if (m_ChangeCount != changeCount) [[unlikely]] {
                CullFrom(next, volume, visit);
                next = 0;
                break;
            }
            if (place + kLookAheadDistance < visible.size())
                PrefetchSlotAndRenderer(m_Nodes[visible[place + kLookAheadDistance]]);
            if (const SceneNode& node = m_Nodes[visible[place]]; node.renderer)
                visit(node, false);
            next = visible[place];
        }
    }
    // A visit may have changed the scene after the last node in the volume.
    if (next != 0 && m_ChangeCount != changeCount)
        CullFrom(next, volume, visit);
    --m_WalkDepth;
    VisitIntermediateRenderers(extra, visitInVolume);
}

template <class Visit> void Scene::CullFrom(size_t end, const CullingVolume& volume, Visit visit)
{
    for (size_t i = end; i-- > 0;) {
        if (const SceneNode& node = m_Nodes[i]; node.renderer) {
            if (node.isBoundsOutOfDate) [[unlikely]]
                UpdateOutOfDateBounds();
            if (volume.Intersects(node.worldAABB, node.layer))
                visit(node, false);
        }
    }
}

} // namespace Vorna
