#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"

namespace Vorna {

class CullingVolume;

/// Finds what one camera sees, and holds a reference to each of those slots until it culls again or is flushed. Culling
/// and flushing run scripts, so the caller holds a share in it. It may be constructed on any thread; all else belongs
/// to the main one.
class Culler : public std::enable_shared_from_this<Culler> {
public:
    Culler() = default;
    ~Culler();

    /// Renderers that come into view or leave the last one are told so, and then those that asked get
    /// `OnWillRenderObject`. Refused, with an error, while this culler is culling or its list is being drawn.
    void Cull(const CullingVolume& volume);
    /// Empties the visible list, unless it is in use, but keeps the references.
    void HideVisibleList();
    /// Releases all that it holds. That is an error while a camera renders, and waits while the list is being drawn.
    void Flush();

    VisibleList GetVisibleList() const { return m_IsListHidden ? VisibleList() : m_Held; }

    /// Calls `draw(VisibleList)`. Whatever scripts do meanwhile, the list and its slots stay.
    template <class Draw> void DrawVisibleList(Draw draw)
    {
        m_IsDrawing = true;
        draw(GetVisibleList());
        m_IsDrawing = false;
        if (std::exchange(m_IsFlushPending, false))
            ReleaseAll();
    }
    /// False, with an error, from within `DrawVisibleList`.
    bool CheckNotDrawing() const;

    /// Those that no other culler finds.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

private:
    friend void FlushAllCullers();

    bool IsBusy() const { return m_IsCulling || m_IsDrawing; }
    void FindSlots(const CullingVolume& volume);
    void SendWillRenderObject();
    void ReleaseAll();

    std::vector<SceneSlot*> m_Held;
    std::vector<SceneSlot*> m_Found;   ///< Trades places with `m_Held` in each cull, and is empty in between.
    std::vector<int32_t> m_WillRender; ///< Instance ids of renderers.
    IntermediateRenderers m_IntermediateRenderers;
    ListNode<Culler> m_Node{this};
    bool m_IsListHidden = false;
    bool m_IsCulling = false;
    bool m_IsDrawing = false;
    bool m_IsFlushPending = false;
};

/// Comes before the objects of a level are destroyed.
void FlushAllCullers();

/// Marks the time during which a camera culls or renders. These nest.
class [[nodiscard]] ScopedRenderDepth {
public:
    ScopedRenderDepth() { ++s_Depth; }
    ~ScopedRenderDepth() { --s_Depth; }
    ScopedRenderDepth(const ScopedRenderDepth&) = delete;
    ScopedRenderDepth& operator=(const ScopedRenderDepth&) = delete;

    static bool IsRendering() { return s_Depth != 0; }

private:
    static inline int32_t s_Depth = 0;
};

} // namespace Vorna
