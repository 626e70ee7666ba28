#include "Runtime/Camera/ImageEffects/FilterChain.h"

#include "Runtime/Camera/ImageEffects/Blit.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/BlockArena.h"

namespace Vorna {

namespace {

bool CanFilter()
{
    return RenderTexture::IsEnabled() && GetGraphicsCaps().hasRenderToRectTexture;
}

std::span<ImageFilter*> ChooseSteps(std::span<ImageFilter* const> filters, const RenderTexture* finalTarget)
{
    // A grab pass reads the picture from a texture, so the screen gets at least a copy of one.
    static constexpr ImageFilter* kJustACopy[] = {nullptr};
    if (filters.empty() && IsGrabPassUsed() && !finalTarget)
        filters = kJustACopy;
    if (filters.empty())
        return {};

    const std::span steps = GetFrameArena().AllocateArray<ImageFilter*>(filters.size());
    std::ranges::copy(filters, steps.begin());
    return steps;
}

} // namespace

bool SupportsImageEffects()
{
    return CanFilter() && GetGraphicsCaps().hasNonPowerOfTwoTextures;
}

FilterChain::~FilterChain()
{
    // For its next borrower.
    if (RenderTexture* scene = m_Scene.Get())
        scene->SetUpsideDown(false);
}

void FilterChain::PrepareTargets(std::shared_ptr<const ImageFilters> filters, RenderTexture* finalTarget)
{
    const std::span steps = ChooseSteps(filters->GetFilters(), finalTarget);
    if (steps.empty() || !CanFilter())
        return;

    m_Scene = ScopedTempBuffer({.depthFormat = DepthBufferFormat::Depth24});
    if (!m_Scene)
        return;
    m_Filters = std::move(filters);
    m_Steps = steps;

    if (finalTarget && finalTarget->GetDimension() == TextureDimension::Rect) {
        // Such a target serves as one of the two: the one that the last step does not read.
        m_Sources = {m_Scene.Get(), finalTarget};
        if (steps.size() % 2 == 0)
            std::swap(m_Sources[0], m_Sources[1]);
    } else {
        if (steps.size() > 1)
            m_Spare = ScopedTempBuffer(TempBufferDescription{});
        m_Sources = {m_Scene.Get(), m_Spare.Get()};
    }
}

RenderTexture* FilterChain::GetTarget(size_t step, RenderTexture* finalTarget) const
{
    return step < m_Steps.size() ? m_Sources[step % 2].GetIfLoaded() : finalTarget;
}

void FilterChain::RenderFilterChain(PPtr<RenderTexture> finalTarget)
{
    if (m_Steps.empty() || !CanFilter())
        return;

    VORNA_PROFILE("Camera.ImageEffects", Render);
    m_IsRunning = true;
    for (size_t step = 0; step < m_Steps.size(); ++step) {
        RenderTexture* source = GetTarget(step, finalTarget);
        RenderTexture* destination = GetTarget(step + 1, finalTarget);
        // Only a copy of the screen is upside down, and the first step has turned that over.
        if (step > 0 && source)
            source->SetUpsideDown(false);

        if (m_Filters->Contains(m_Steps[step]))
            m_Steps[step]->RenderImage(source, destination);
        else
            BlitCopy(source, destination);
    }
    m_IsRunning = false;
}

} // namespace Vorna
