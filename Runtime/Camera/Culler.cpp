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
    const size_t intermediateCount = FindSlots(volume);
    m_Held.swap(m_Found);
    m_IsListHidden = false;
    gCullers.push_back(m_Node);

    // What is still in view has a reference of the new list, and so stays visible.
    const size_t lastIntermediateCount = std::exchange(m_HeldIntermediateCount, intermediateCount);
    ReleaseNotTakenOver(m_Found, lastIntermediateCount);
    m_Found.clear();

    SendWillRenderObject();
    m_IsCulling = false;
}

size_t Culler::FindSlots(const CullingVolume& volume)
{
    Scene* scene = FindManager<Scene>();
    if (!scene || volume.IsEmpty())
        return 0;

    size_t intermediateCount = 0;
    m_NextHeld = m_HeldIntermediateCount;
    m_IsTakingOver = true;
    scene->Cull(volume, &m_IntermediateRenderers,
                [&](const SceneNode& node, bool isIntermediate) __attribute__((always_inline)) {
                    SceneSlot& slot = scene->AcquireSceneSlot(node, !isIntermediate && TakeOverHeld(node.slot));
                    m_Found.push_back(&slot);
                    intermediateCount += isIntermediate;
                    if (slot.sendWillRender)
                        m_WillRender.push_back(slot.instanceID);
                });
    m_IsTakingOver = false;
    std::ranges::rotate(m_Found, m_Found.end() - static_cast<ptrdiff_t>(intermediateCount));
    return intermediateCount;
}

// Most slots stay in view from one cull to the next, and the walk meets them in the same order, so the new list mostly
// takes over the last one's references as it goes: no count goes up and then down again, and the slots are not walked
// a second time to give them up. A slot that has left the view is passed by.
bool Culler::TakeOverHeld(const SceneSlot* slot)
{
    if (m_NextHeld < m_Held.size() && m_Held[m_NextHeld] == slot) [[likely]] {
        ++m_NextHeld;
        return true;
    }
    if (m_NextHeld + 1 < m_Held.size() && m_Held[m_NextHeld + 1] == slot) {
        m_Passed.push_back(m_Held[m_NextHeld]);
        m_NextHeld += 2;
        return true;
    }
    return false;
}

// In the order of the list, which is the order in which they were given up before any was taken over.
void Culler::ReleaseNotTakenOver(std::span<SceneSlot* const> held, size_t intermediateCount)
{
    // The slots are many and lie apart, so each is fetched some places ahead. A release may run scripts, which may cull
    // with another camera, but not with this one, so the list and the places stay.
    const auto release = [](std::span<SceneSlot* const> slots) {
        constexpr size_t kPrefetchDistance = 8;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (i + kPrefetchDistance < slots.size())
                __builtin_prefetch(&slots[i + kPrefetchDistance]->refCount, 1);
            ReleaseSceneSlot(*slots[i]);
        }
    };
    release(held.first(intermediateCount));
    release(m_Passed);
    release(held.subspan(std::max(m_NextHeld, intermediateCount)));
    m_Passed.clear();
    m_NextHeld = 0;
}

void Culler::SendWillRenderObject()
{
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
    // A script that hears of this may cull again. Within a cull's walk, what the new list has taken over is its own.
    std::vector<SceneSlot*> held = std::exchange(m_Held, {});
    const size_t intermediateCount = std::exchange(m_HeldIntermediateCount, 0);
    if (std::exchange(m_IsTakingOver, false)) {
        ReleaseNotTakenOver(held, intermediateCount);
    } else {
        for (SceneSlot* slot : held)
            ReleaseSceneSlot(*slot);
    }
}

void FlushAllCullers()
{
    if (ScopedRenderDepth::IsRendering())
        LogError(kFlushError);

    List<Culler> due;
    while (!gCullers.empty())
        due.push_back(gCullers.front().m_Node);
    while (!due.empty())
        due.front().shared_from_this()->Flush();
}

} // namespace Vorna
