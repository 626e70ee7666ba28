#include "Runtime/Camera/Scene.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Threads/ParallelFor.h"

namespace Vorna {

VORNA_REGISTER_CLASS(Scene);

namespace {

void Detach(SceneNode& node)
{
    if (node.slot)
        node.slot->renderer = nullptr;
    node = {};
}

void SetBounds(SceneNode& node, const AABB& bounds)
{
    node.worldAABB = bounds;
    if (node.slot) {
        node.slot->worldAABB = bounds;
        node.slot->dirty = TransformInfo::All;
    }
}

} // namespace

Scene::~Scene()
{
    for (SceneNode& node : m_Nodes) {
        if (node.renderer)
            node.renderer->m_Scene = nullptr;
        Detach(node);
    }
}

void Scene::AddRenderer(BaseRenderer& renderer)
{
    const SceneNode node{.worldAABB = renderer.GetWorldAABB(),
                         .layer = static_cast<uint32_t>(renderer.GetLayer()),
                         .renderer = &renderer};
    renderer.m_Scene = this;
    renderer.m_NodeIndex = static_cast<uint32_t>(m_Nodes.size());
    m_Nodes.push_back(node);
}

void Scene::RemoveRenderer(BaseRenderer& renderer)
{
    Detach(GetNode(renderer));
    renderer.m_Scene = nullptr;
    ++m_GapCount;
    CloseGapsIfMany();
}

void Scene::CloseGapsIfMany()
{
    if (m_WalkDepth != 0 || m_GapCount * 2 <= m_Nodes.size())
        return;

    // The nodes that wait for their bounds are named anew by their new places.
    std::erase_if(m_Nodes, [](const SceneNode& node) { return !node.renderer; });
    m_OutOfDate.clear();
    for (uint32_t i = 0; i < m_Nodes.size(); ++i) {
        m_Nodes[i].renderer->m_NodeIndex = i;
        if (m_Nodes[i].isBoundsOutOfDate)
            m_OutOfDate.push_back(i);
    }
    m_GapCount = 0;
}

void Scene::UpdateRendererBounds(BaseRenderer& renderer)
{
    // A node that also waits keeps its place in the list: it gets the same bounds again.
    const AABB bounds = renderer.GetWorldAABB();
    SetBounds(GetNode(renderer), bounds);
    ++m_ChangeCount;
}

void Scene::MarkRendererBoundsOutOfDate(BaseRenderer& renderer)
{
    ++m_ChangeCount;
    if (!std::exchange(GetNode(renderer).isBoundsOutOfDate, true))
        m_OutOfDate.push_back(renderer.m_NodeIndex);
}

void Scene::UpdateOutOfDateBounds()
{
    // Loading what a renderer refers to may run a script that reads the bounds again: it finds those not yet done.
    if (m_OutOfDate.empty() || m_IsUpdatingBounds)
        return;
    m_IsUpdatingBounds = true;

    const Chunks chunks{m_OutOfDate.size(), kChunkSize};
    m_ChunkLeftOver.assign(chunks.GetCount(), false);
    const auto updateChunk = [&](size_t chunk, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            SceneNode& node = m_Nodes[m_OutOfDate[i]];
            if (!node.isBoundsOutOfDate)
                continue;
            if (!node.renderer->CanUpdateTransformInfoOnAnyThread()) {
                m_ChunkLeftOver[chunk] = true;
                continue;
            }
            SetBounds(node, node.renderer->GetWorldAABB());
            node.isBoundsOutOfDate = false;
        }
    };
    if (m_OutOfDate.size() < kLeastItemsToSpread)
        updateChunk(0, 0, m_OutOfDate.size());
    else
        ParallelFor(chunks, updateChunk);

    // What could not be done off this thread, since reaching it needs a look-up or a load; that may add to the list.
    // Places are kept meanwhile, so that the list stays right.
    if (std::ranges::find(m_ChunkLeftOver, true) != m_ChunkLeftOver.end()) {
        ++m_WalkDepth;
        for (size_t i = 0; i < m_OutOfDate.size(); ++i) {
            const uint32_t index = m_OutOfDate[i];
            if (BaseRenderer* renderer = m_Nodes[index].renderer; renderer && m_Nodes[index].isBoundsOutOfDate) {
                const AABB bounds = renderer->GetWorldAABB();
                if (SceneNode& node = m_Nodes[index]; node.renderer == renderer) {
                    SetBounds(node, bounds);
                    node.isBoundsOutOfDate = false;
                }
            }
        }
        --m_WalkDepth;
    }
    m_OutOfDate.clear();
    m_IsUpdatingBounds = false;
}

void Scene::FindVisibleInChunks(const CullingVolume& volume)
{
    constexpr size_t kLookAheadDistance = 8;
    const size_t nodeCount = m_Nodes.size();
    const Chunks chunks{nodeCount, kChunkSize};
    m_ChunkVisible.resize(nodeCount);
    m_ChunkVisibleCounts.resize(chunks.GetCount());

    // A chunk walks its part of the nodes newest first, as the visits will.
    ParallelFor(chunks, [&](size_t chunk, size_t begin, size_t end) {
        uint32_t* visible = m_ChunkVisible.data() + begin;
        uint32_t count = 0;
        for (size_t place = begin; place < end; ++place) {
            const size_t index = nodeCount - 1 - place;
            if (place + kLookAheadDistance < end)
                PrefetchSlotAndRenderer(m_Nodes[index - kLookAheadDistance]);
            const SceneNode& node = m_Nodes[index];
            if (!node.renderer || !volume.Intersects(node.worldAABB, node.layer))
                continue;
            visible[count++] = static_cast<uint32_t>(index);
            if (SceneSlot* slot = node.slot;
                slot && slot->dirty != TransformInfo::None && node.renderer->CanUpdateTransformInfoOnAnyThread())
                node.renderer->UpdateTransformInfo(*slot, std::exchange(slot->dirty, TransformInfo::None));
        }
        m_ChunkVisibleCounts[chunk] = count;
    });
}

void Scene::UpdateRendererLayer(BaseRenderer& renderer)
{
    ++m_ChangeCount;
    SceneNode& node = GetNode(renderer);
    node.layer = static_cast<uint32_t>(renderer.GetLayer());
    if (node.slot)
        node.slot->layer = static_cast<uint8_t>(node.layer);
}

void Scene::AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer)
{
    m_IntermediateRenderers.push_back(std::move(renderer));
}

SceneSlot& Scene::CreateSceneSlot(BaseRenderer& renderer)
{
    if (GetNode(renderer).isBoundsOutOfDate)
        UpdateOutOfDateBounds();
    SceneSlot& slot = AllocateSceneSlot(renderer);
    SceneNode& node = GetNode(renderer);
    node.slot = &slot;
    slot.worldAABB = node.worldAABB;
    slot.layer = static_cast<uint8_t>(node.layer);
    renderer.UpdateTransformInfo(slot, TransformInfo::All);

    SetCurrentSceneSlot(&slot);
    renderer.RendererBecameVisible();
    SetCurrentSceneSlot(nullptr);
    return slot;
}

} // namespace Vorna
