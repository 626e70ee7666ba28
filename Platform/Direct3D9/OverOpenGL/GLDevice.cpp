/*
 * Sets up the context, resets the device, and handles targets, clears, copies and presentation. A
 * reset restores the default state, sends it to OpenGL and makes a back buffer, which becomes the
 * target. Present resolves the samples if there are any and copies the image to the window. The
 * stored state is what counts: Blit and Clear change OpenGL's state for their own needs and then
 * send the stored values again.
 */
#include "Platform/Direct3D9/OverOpenGL/GLDevice.h"

#include "Platform/Direct3D9/OverOpenGL/StateTranslation.h"

namespace Vorna::D3D9 {
namespace {

constexpr GLuint kWindowFramebuffer = 0;

/// What tells the two interfaces apart, and no state of the device changes.
void AdoptConventions()
{
    // Puts the origin at the upper left and clip depth between 0 and 1, where OpenGL by default
    // has the lower left and -1 to 1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // OpenGL writes depth only while this test is enabled.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    // Rows follow each other without padding: three pixels of 3 bytes take 9 bytes, where the
    // default alignment of 4 would make it 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL reads this value while no array is enabled for the attribute, so vertices without a
    // colour count as white.
    glVertexAttrib4f(GetAttribute(ElementUsage::Color), 1, 1, 1, 1);
}

// Rectangles that do not meet give an empty one, never an inverted one: 0 to 10 and 20 to 30 give
// left 20 and right 20.
Rect Intersect(const Rect& a, const Rect& b)
{
    const int32_t left = std::max(a.left, b.left);
    const int32_t top = std::max(a.top, b.top);
    return {left, top, std::max(left, std::min(a.right, b.right)), std::max(top, std::min(a.bottom, b.bottom))};
}

void Scissor(const Rect& rect)
{
    // OpenGL answers a negative size with an error and keeps the old box, so an inverted rectangle
    // is sent as an empty one.
    glScissor(rect.left, rect.top, std::max(rect.right - rect.left, 0), std::max(rect.bottom - rect.top, 0));
}

} // namespace

GLDevice::GLDevice(Host& host) : m_Host(host)
{
    AdoptConventions();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    for (uint32_t unit = 0; unit < kMaxSamplers; ++unit) {
        // Each unit keeps its own sampler for the device's whole life, so that filtering and
        // addressing belong to the unit, as in Direct3D, and not to the texture.
        m_Samplers[unit] = SamplerName::Create(glCreateSamplers);
        glBindSampler(unit, m_Samplers[unit]);
    }
}

GLDevice::~GLDevice()
{
    // The window may go now, and what is still to be released needs a context.
    m_Host.MakeContextCurrent(nullptr, false);
}

Result GLDevice::Reset(const PresentParameters& parameters)
{
    if (!m_Host.MakeContextCurrent(parameters.window, parameters.presentationInterval != PresentInterval::Immediate))
        return Result::NotAvailable;
    // The state has to exist first: CreateBackBuffer sets the target, which writes the viewport to
    // m_State and walks through its textures.
    ResetState();
    return CreateBackBuffer(parameters);
}

void GLDevice::ResetState()
{
    m_State = std::make_unique<DeviceState>();
    m_IsInScene = false;
    // m_Program points into this map, so the two are cleared together.
    m_Programs.clear();
    m_Program = nullptr;
    m_IsProgramStale = true;
    SetStreamSource(nullptr, 0);
    SetIndices(nullptr);

    // SetRenderState sends nothing when the stored state's Set returns false, so the defaults are
    // all sent here. Otherwise OpenGL would keep values from before the reset.
    for (uint32_t state = 0; state < ToUnderlying(RenderState::Count); ++state)
        SendRenderState(m_State->render, RenderState(state));
    for (uint32_t unit = 0; unit < kMaxSamplers; ++unit) {
        glBindTextureUnit(unit, 0);
        for (uint32_t state = 0; state < ToUnderlying(SamplerState::Count); ++state)
            SendSamplerState(m_Samplers[unit], m_State->samplers[unit], SamplerState(state));
    }
}

// Stores nothing until all surfaces have been made, so a failure leaves the earlier ones in place.
Result GLDevice::CreateBackBuffer(const PresentParameters& parameters)
{
    Result result = Result::Ok;
    const auto create = [&](auto function, Format format, uint32_t samples) {
        // A pointer to a virtual method calls the override, so a derived class that makes surfaces
        // its own way is heard here too. It has to return a GLSurface, as the cast below does not
        // check.
        const auto surface =
            (this->*function)({parameters.backBufferWidth, parameters.backBufferHeight, format, samples});
        // A success leaves an earlier failure standing, so one check after the last surface is
        // enough.
        result = surface ? result : surface.result;
        return std::static_pointer_cast<GLSurface>(surface.value);
    };

    const uint32_t samples = parameters.multiSampleType;
    const Ref<GLSurface> color = create(&Device::CreateRenderTarget, parameters.backBufferFormat, samples);
    Ref<GLSurface> resolved, depth;
    if (samples != kMultiSampleNone)
        resolved = create(&Device::CreateRenderTarget, parameters.backBufferFormat, kMultiSampleNone);
    if (parameters.enableAutoDepthStencil)
        depth = create(&Device::CreateDepthStencilSurface, parameters.autoDepthStencilFormat, samples);
    if (Failed(result))
        return result;

    m_BackBuffer = color;
    m_ResolvedBackBuffer = resolved;
    SetRenderTarget(color);
    // A null depth is fine here and detaches the surface used before.
    return SetDepthStencilSurface(depth);
}

Result GLDevice::BeginScene()
{
    // The flag is set whatever it was: a second BeginScene fails, yet the scene stays open.
    return std::exchange(m_IsInScene, true) ? Result::InvalidCall : Result::Ok;
}

Result GLDevice::EndScene()
{
    return std::exchange(m_IsInScene, false) ? Result::Ok : Result::InvalidCall;
}

Result GLDevice::Present()
{
    // Both rectangles are the whole surface, so StretchRect resolves in a single copy. It attaches
    // the back buffer to m_BlitSource, which is why the resolved one is attached only afterwards.
    if (m_ResolvedBackBuffer)
        StretchRect(*m_BackBuffer, std::nullopt, *m_ResolvedBackBuffer, std::nullopt);
    (m_ResolvedBackBuffer ? m_ResolvedBackBuffer : m_BackBuffer)->AttachTo(m_BlitSource);

    const Rect bounds = m_BackBuffer->GetBounds();
    // Mesa notes that the window has changed its size only while the window's framebuffer is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, kWindowFramebuffer);
    // Top and bottom change places because the window counts rows from below: with 600 rows, the
    // top edge at 0 lands at 600.
    Blit(kWindowFramebuffer, bounds, {bounds.left, bounds.bottom, bounds.right, bounds.top});
    m_Host.SwapBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    return Result::Ok;
}

Result GLDevice::SetRenderTarget(const Ref<Surface>& target)
{
    auto surface = std::static_pointer_cast<GLSurface>(target);
    if (!surface || !surface->IsColorTarget())
        return Result::InvalidCall;

    m_Target = std::move(surface);
    m_Target->AttachTo(m_Framebuffer);
    const Rect bounds = m_Target->GetBounds();
    // A new target resets viewport and scissor to its whole area, so callers set their own
    // afterwards.
    SetViewport({0, 0, bounds.right, bounds.bottom});
    SetScissorRect(bounds);
    // What was drawn until now may be sampled through a binding that is already in place.
    for (const Ref<GLTexture>& texture : m_State->textures) {
        if (texture)
            texture->RefreshLevels();
    }
    return Result::Ok;
}

Outcome<Ref<Surface>> GLDevice::GetRenderTarget()
{
    return {m_Target};
}

Result GLDevice::SetDepthStencilSurface(const Ref<Surface>& surface)
{
    auto depth = std::static_pointer_cast<GLSurface>(surface);
    if (depth && !depth->IsDepthTarget())
        return Result::InvalidCall;

    m_DepthTarget = std::move(depth);
    if (m_DepthTarget)
        m_DepthTarget->AttachTo(m_Framebuffer);
    else
        glNamedFramebufferTexture(m_Framebuffer, GL_DEPTH_ATTACHMENT, 0, 0);
    // The bias depends on the depth format, which may have changed with the surface.
    SendDepthBias();
    return Result::Ok;
}

Outcome<Ref<Surface>> GLDevice::GetDepthStencilSurface()
{
    if (!m_DepthTarget)
        return Result::NotFound;
    return {m_DepthTarget};
}

Result GLDevice::StretchRect(Surface& source, std::optional<Rect> sourceRect, Surface& destination,
                             std::optional<Rect> destinationRect)
{
    auto& from = static_cast<GLSurface&>(source);
    auto& to = static_cast<GLSurface&>(destination);
    const Rect fromRect = sourceRect.value_or(from.GetBounds());
    const Rect toRect = destinationRect.value_or(to.GetBounds());
    if (!from.IsColorTarget() || !to.IsColorTarget() || !from.Holds(fromRect) || !to.Holds(toRect))
        return Result::InvalidCall;

    // OpenGL cannot resolve samples and scale in one go.
    if (&from == m_BackBuffer.get() && m_ResolvedBackBuffer && fromRect != toRect) {
        // Resolves in place at full size, then scales from the resolved surface. That one is not
        // m_BackBuffer, so the second call cannot come back here.
        StretchRect(from, fromRect, *m_ResolvedBackBuffer, fromRect);
        return StretchRect(*m_ResolvedBackBuffer, fromRect, to, toRect);
    }
    from.AttachTo(m_BlitSource);
    to.AttachTo(m_BlitDestination);
    Blit(m_BlitDestination, fromRect, toRect);
    to.MarkDrawnTo();
    return Result::Ok;
}

void GLDevice::Blit(GLuint destination, const Rect& from, const Rect& to) const
{
    // Blits are cut by the scissor box too. The test is off for the copy and then returns to its
    // stored setting.
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(m_BlitSource, destination, from.left, from.top, from.right, from.bottom, to.left, to.top,
                           to.right, to.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SendRenderState(m_State->render, RenderState::ScissorTestEnable);
}

Result GLDevice::GetRenderTargetData(Surface& target, Surface& destination)
{
    return static_cast<GLSurface&>(target).CopyTo(static_cast<GLSurface&>(destination));
}

void GLDevice::SetScissorRect(const Rect& rect)
{
    // Remembered because Clear uses the scissor box for itself and has to put this one back.
    m_ScissorRect = rect;
    Scissor(rect);
}

Result GLDevice::Clear(ClearFlags flags, PackedColor color, float depth)
{
    using enum RenderState;
    if (HasAny(flags, ClearFlags::ZBuffer) && !m_DepthTarget)
        return Result::InvalidCall;

    const Viewport& viewport = m_State->viewport;
    const Rect area{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
    // Direct3D clears only inside the viewport, which glClear ignores, so the viewport becomes the
    // scissor box. With the test on, a viewport from 0 to 100 and a scissor from 50 to 200 clear
    // 50 to 100.
    Scissor(m_State->render.Get<bool>(ScissorTestEnable) ? Intersect(area, m_ScissorRect) : area);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the write masks, while Direct3D's Clear does not, so both are opened for the
    // moment.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    const ColorRGBA channels = Unpack(color);
    glClearColor(channels.r, channels.g, channels.b, channels.a);
    glClearDepth(depth);
    glClear((HasAny(flags, ClearFlags::Target) ? GL_COLOR_BUFFER_BIT : 0) |
            (HasAny(flags, ClearFlags::ZBuffer) ? GL_DEPTH_BUFFER_BIT : 0));
    m_Target->MarkDrawnTo();

    // Whatever was changed above for the clear is put back here; a further change up there needs
    // its counterpart in this list.
    Scissor(m_ScissorRect);
    for (const RenderState state : {ScissorTestEnable, ColorWriteEnable, ZWriteEnable})
        SendRenderState(m_State->render, state);
    return Result::Ok;
}

} // namespace Vorna::D3D9
