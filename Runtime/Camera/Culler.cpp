/*
 * Keeps the list of slots that one camera sees, and a reference on each of them. Cull takes
 * references on the new slots before it releases the old, then messages the renderers that asked;
 * Flush gives everything up, or leaves that to DrawVisibleList when the list is being drawn.
 * Cullers that have culled are linked into gCullers so that FlushAllCullers can reach them.
 */
#include "Runtime/Camera/Culler.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

constexpr std::string_view kRecursionError = "Recursive culling with the same camera is not possible";
constexpr std::string_view kFlushError =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";

/// Those that have culled since they were last flushed.
List<Culler> gCullers;

} // namespace

Culler::~Culler()
{
    m_Node.remove_from_list();
    ReleaseAll();
}

void Culler::Cull(const CullingVolume& volume)
{
    const ScopedRenderDepth rendering;
    if (IsBusy()) {
        LogError(kRecursionError);
        return;
    }

    m_IsCulling = true;
    FindSlots(volume);
    m_Held.swap(m_Found);
    m_IsListHidden = false;
    gCullers.push_back(m_Node);

    // What is still in view has just been given a second reference, and so stays visible. The slots are many and lie
    // apart, so each is fetched some places ahead.
    constexpr size_t kPrefetchDistance = 8;
    for (size_t i = 0; i < m_Found.size(); ++i) {
        if (i + kPrefetchDistance < m_Found.size())
            __builtin_prefetch(&m_Found[i + kPrefetchDistance]->refCount, 1);
        ReleaseSceneSlot(*m_Found[i]);
    }
    m_Found.clear();

    // m_IsCulling stays set while the scripts run, so a nested Cull is refused and cannot add to
    // m_WillRender while it is being walked.
    SendWillRenderObject();
    m_IsCulling = false;
}

void Culler::FindSlots(const CullingVolume& volume)
{
    Scene* scene = FindManager<Scene>();
    if (!scene || volume.IsEmpty())
        return;

    size_t intermediateCount = 0;
    scene->Cull(volume, &m_IntermediateRenderers,
                [&](const SceneNode& node, bool isIntermediate) __attribute__((always_inline)) {
                    SceneSlot& slot = scene->AcquireSceneSlot(node);
                    m_Found.push_back(&slot);
                    intermediateCount += isIntermediate;
                    if (slot.sendWillRender)
                        m_WillRender.push_back(slot.instanceID);
                });
    // Moves the last intermediateCount slots to the front: five found with two intermediate, a b c
    // x y, become x y a b c. This relies on the scene reporting the intermediate ones last.
    std::ranges::rotate(m_Found, m_Found.end() - static_cast<ptrdiff_t>(intermediateCount));
}

void Culler::SendWillRenderObject()
{
    // Ids rather than pointers, since an earlier message may have destroyed a renderer further on.
    for (const int32_t instanceID : m_WillRender) {
        if (Renderer* renderer = PPtr<Renderer>(instanceID).GetIfLoaded(); renderer && renderer->IsInScene())
            renderer->SendMessageAny(MessageID::OnWillRenderObject);
    }
    m_WillRender.clear();
}

void Culler::HideVisibleList()
{
    if (!IsBusy())
        m_IsListHidden = true;
}

bool Culler::CheckNotDrawing() const
{
    if (!m_IsDrawing)
        return true;
    LogError(kRecursionError);
    return false;
}

void Culler::Flush()
{
    if (ScopedRenderDepth::IsRendering() && !m_Held.empty() && !m_IsFlushPending)
        LogError(kFlushError);

    m_Node.remove_from_list();
    m_IsListHidden = true;
    if (m_IsDrawing)
        m_IsFlushPending = true;
    else
        ReleaseAll();
}

void Culler::ReleaseAll()
{
    // A script that hears of this may cull again.
    for (SceneSlot* slot : std::exchange(m_Held, {}))
        ReleaseSceneSlot(*slot);
}

void FlushAllCullers()
{
    if (ScopedRenderDepth::IsRendering())
        LogError(kFlushError);

    // A script may cull during a flush and rejoin gCullers; draining a separate list keeps the
    // second loop from chasing it. The shared pointer keeps a culler alive while its own Flush
    // runs scripts, and Flush unlinks it from this list.
    List<Culler> due;
    while (!gCullers.empty())
        due.push_back(gCullers.front().m_Node);
    while (!due.empty())
        due.front().shared_from_this()->Flush();
}

} // namespace Vorna
