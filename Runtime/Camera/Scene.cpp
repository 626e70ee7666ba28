/*
 * Keeps what culling needs in one array of nodes, in which each component finds its own by a
 * stored index. Changes to bounds, transform or layer are written to the node and, while a camera
 * sees the renderer, to its slot too. Leaving only empties the node, and the array is compacted
 * later, when no walk is under way.
 */
#include "Runtime/Camera/Scene.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Culler.h"

namespace Vorna {

VORNA_REGISTER_CLASS(Scene);

namespace {

// Cameras may still hold the slot, so it is not freed here but loses its renderer. The emptied
// node is the gap that walks skip.
void Detach(SceneNode& node)
{
    if (node.slot)
        node.slot->renderer = nullptr;
    node = {};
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

void Scene::AddRenderer(Renderer& renderer)
{
    // Worked out before the index is taken, since loading the transform may add other renderers
    // and so change the size.
    const SceneNode node{renderer.GetWorldAABB(), static_cast<uint32_t>(renderer.GetLayer()), &renderer};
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
    // Waits until gaps are more than half: with 10 nodes, 5 gaps stay and the sixth closes them
    // all. Compacting renumbers the nodes, which a walk could not bear.
    if (m_WalkDepth != 0 || m_GapCount * 2 <= m_Nodes.size())
        return;

    std::erase_if(m_Nodes, [](const SceneNode& node) { return !node.renderer; });
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
        m_Nodes[i].renderer->m_NodeIndex = i;
    m_GapCount = 0;
}

void Scene::UpdateRendererBounds(BaseRenderer& renderer)
{
    // Asked for before the node is looked up, since a load that adds renderers may move the array.
    const AABB bounds = renderer.GetWorldAABB();
    SceneNode& node = GetNode(renderer);
    node.worldAABB = bounds;
    if (node.slot) {
        node.slot->worldAABB = bounds;
        node.slot->dirty = TransformInfo::All;
    }
}

// While a camera culls or renders, a moved slot keeps the matrix that it is being drawn with until the next cull.
void Scene::UpdateRendererTransform(BaseRenderer& renderer)
{
    SceneSlot* slot = GetNode(renderer).slot;
    if (!slot || ScopedRenderDepth::IsRendering()) {
        UpdateRendererBounds(renderer);
        return;
    }
    // Counted first, so that a write that loading the transform may make leaves the slot out of date. The node is
    // looked up afresh: a load may add renderers.
    const uint32_t silentWriteCount = Transform::GetSilentWriteCount();
    const AABB bounds = renderer.UpdateSlotAndGetWorldAABB(*slot);
    GetNode(renderer).worldAABB = bounds;
    slot->worldAABB = bounds;
    slot->dirty = TransformInfo::Moved;
    slot->silentWriteCount = silentWriteCount;
}

void Scene::UpdateRendererLayer(BaseRenderer& renderer)
{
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
    SceneSlot& slot = AllocateSceneSlot(renderer);
    SceneNode& node = GetNode(renderer);
    // Linked before the renderer is told, because `RendererBecameVisible` reaches the slot through
    // its node. The node is not used after `UpdateTransformInfo`, which may load.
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
