/*
 * Makes the device's resources and reports a refusal as a result code. Render targets and depth
 * surfaces are textures handed out by their first level, while vertex and index buffers are one
 * and the same type. Event queries rest on OpenGL's fences.
 */
#include "Platform/Direct3D9/OverOpenGL/GLDevice.h"

#include <algorithm>

namespace Vorna::D3D9 {
namespace {

class GLEventQuery final : public EventQuery {
public:
    // glDeleteSync ignores null, so a query that was never issued needs no check.
    ~GLEventQuery() override { glDeleteSync(m_Fence); }

    Result Issue() override
    {
        // Stores the new fence and deletes the old one, so issuing again starts the wait afresh.
        glDeleteSync(std::exchange(m_Fence, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)));
        return m_Fence ? Result::Ok : Result::Fail;
    }

    bool Poll() override
    {
        // A query without a fence counts as done, and so does a failed wait, so that a caller
        // polling in a loop gets out. The zero timeout makes this a question and not a wait; the
        // flush sees to it that the fence reaches the GPU at all.
        return !m_Fence || glClientWaitSync(m_Fence, GL_SYNC_FLUSH_COMMANDS_BIT, 0) != GL_TIMEOUT_EXPIRED;
    }

private:
    GLsync m_Fence = nullptr;
};

Outcome<Ref<Surface>> CreateSurface(const SurfaceDescription& description, Usage usage)
{
    const auto texture = GLTexture::Create(
        {.width = description.width, .height = description.height, .usage = usage, .format = description.format},
        description.multiSampleType);
    return texture ? texture.value->GetSurface(0) : texture.result;
}

template <class Shader> Outcome<Ref<Shader>> CreateShader(TranslatedShader::Kind kind, std::span<const std::byte> code)
{
    if (Ref<Shader> shader = TranslatedShader::Create(kind, code))
        return shader;
    return Result::InvalidCall;
}

} // namespace

Outcome<Ref<Texture>> GLDevice::CreateTexture(const TextureDescription& description)
{
    if (const auto texture = GLTexture::Create(description))
        return {texture.value};
    else
        return texture.result;
}

Outcome<Ref<Surface>> GLDevice::CreateRenderTarget(const SurfaceDescription& description)
{
    return CreateSurface(description, Usage::RenderTarget);
}

Outcome<Ref<Surface>> GLDevice::CreateDepthStencilSurface(const SurfaceDescription& description)
{
    return CreateSurface(description, Usage::DepthStencil);
}

Outcome<Ref<Surface>> GLDevice::CreateSystemMemorySurface(const SurfaceDescription& description)
{
    // Only formats that a render target can have are accepted, since GetRenderTargetData copies
    // from such a target.
    const PixelFormat* format = FindPixelFormat(description.format, Usage::RenderTarget);
    if (!format)
        return Result::InvalidCall;
    return {std::make_shared<GLSurface>(description, *format)};
}

Outcome<Ref<Buffer>> GLDevice::CreateVertexBuffer(size_t size, Usage usage, Pool)
{
    // An empty buffer could never be locked, because even offset 0 lies past its end.
    if (size == 0)
        return Result::InvalidCall;
    return {std::make_shared<GLBuffer>(size, usage)};
}

Outcome<Ref<Buffer>> GLDevice::CreateIndexBuffer(size_t size, Usage usage, Pool pool)
{
    // The class name in the call bypasses virtual dispatch: a derived class that overrides
    // CreateVertexBuffer does not get index buffers through it.
    return GLDevice::CreateVertexBuffer(size, usage, pool);
}

Outcome<Ref<VertexDeclaration>> GLDevice::CreateVertexDeclaration(std::span<const VertexElement> elements)
{
    // Each element needs an attribute to feed, and is checked here rather than at a draw. An empty
    // list passes.
    if (!std::ranges::all_of(elements,
                             [](const auto& element) { return HasAttribute(element.usage, element.usageIndex); }))
        return Result::InvalidCall;
    return {std::make_shared<GLVertexDeclaration>(elements)};
}

Outcome<Ref<VertexShader>> GLDevice::CreateVertexShader(std::span<const std::byte> byteCode)
{
    return CreateShader<VertexShader>(TranslatedShader::Kind::Vertex, byteCode);
}

Outcome<Ref<PixelShader>> GLDevice::CreatePixelShader(std::span<const std::byte> byteCode)
{
    return CreateShader<PixelShader>(TranslatedShader::Kind::Pixel, byteCode);
}

Outcome<Ref<EventQuery>> GLDevice::CreateEventQuery()
{
    return {std::make_shared<GLEventQuery>()};
}

} // namespace Vorna::D3D9
