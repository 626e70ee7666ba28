#pragma once

#include "Runtime/Camera/ImageEffects/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace Vorna {

/// Whether the device can run image filters, and grab and off-screen passes.
bool SupportsImageEffects();

/// The way of one picture through a camera's filters, to and fro between two textures. The steps are fixed before the
/// camera draws: a filter that is added later waits for the next picture, and a copy stands in for one that leaves.
/// It lasts no longer than the frame.
class FilterChain {
public:
    ~FilterChain();

    /// Without this there are no steps. The textures get the size of the current camera; a null target is the screen.
    void PrepareTargets(std::shared_ptr<const ImageFilters> filters, RenderTexture* finalTarget);
    /// What that step reads, so the camera draws into that of step 0. The final target comes after the last step.
    RenderTexture* GetTarget(size_t step, RenderTexture* finalTarget) const;

    void RenderFilterChain(PPtr<RenderTexture> finalTarget);
    bool IsRunning() const { return m_IsRunning; }

private:
    std::shared_ptr<const ImageFilters> m_Filters;
    std::span<ImageFilter*> m_Steps; ///< Null for a copy.
    ScopedTempBuffer m_Scene;        ///< The one with a depth buffer.
    ScopedTempBuffer m_Spare;
    std::array<PPtr<RenderTexture>, 2> m_Sources; ///< Of the even steps, and of the odd ones.
    bool m_IsRunning = false;
};

} // namespace Vorna
