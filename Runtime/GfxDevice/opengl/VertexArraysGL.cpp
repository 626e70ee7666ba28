/*
 * Draws geometry through the context's vertex arrays and skips calls whose effect is already in
 * place. A draw first binds its vertex buffer, or none; PrepareDraw then points the arrays at the
 * data, enables just those it fed and commits the device's state, and DrawIndexed issues the
 * triangles. The binding must come first because a pointer captures the buffer bound when it is
 * set. An empty cache entry means that the context's state is unknown, so the next call goes
 * through.
 */
#include "Runtime/GfxDevice/opengl/VertexArraysGL.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {

namespace {

struct ChannelFormat {
    GLint components;
    GLenum type;
};

constexpr ChannelFormat kChannelFormats[kVertexChannelCount] = {{3, GL_FLOAT}, {3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE},
                                                                {2, GL_FLOAT}, {2, GL_FLOAT}, {4, GL_FLOAT}};

constexpr uint32_t GetTargetBits(VertexTarget first, int32_t count = 1)
{
    // Three targets from index 4 give ((1 << 3) - 1) << 4 = 0x70. A count of 0 gives no bits.
    return ((1u << count) - 1) << ToUnderlying(first);
}

constexpr GLuint CountFrom(VertexTarget first, VertexTarget target)
{
    return ToUnderlying(target) - ToUnderlying(first);
}

uint32_t FindSupportedTargets(const GraphicsCaps& caps)
{
    // The bits of the attributes start where those of the texture coordinates end, so a driver
    // that reports more sets than this must not spill into them.
    constexpr int32_t kTexCoordTargets = CountFrom(VertexTarget::TexCoord0, VertexTarget::Attribute0);
    return GetTargetBits(VertexTarget::Vertex) | GetTargetBits(VertexTarget::Color) |
           GetTargetBits(VertexTarget::Normal) |
           GetTargetBits(VertexTarget::TexCoord0, std::min(caps.maxTexCoords, kTexCoordTargets)) |
           GetTargetBits(VertexTarget::Attribute0, caps.vpMaxAttribs);
}

void SetClientState(GLenum array, bool enabled)
{
    (enabled ? glEnableClientState : glDisableClientState)(array);
}

} // namespace

// The coordinate pointer and its enable flag exist once per set, and the calls for both act on the
// set selected here, so this must run before either. With a single set there is nothing to select.
void VertexArraysGL::SelectTexCoordSet(VertexTarget target)
{
    const GLenum unit = GL_TEXTURE0 + CountFrom(VertexTarget::TexCoord0, target);
    if (GetGraphicsCaps().maxTexCoords > 1 && m_TexCoordSet.Update(unit))
        glClientActiveTextureARB(unit);
}

void VertexArraysGL::SetArrayPointer(VertexTarget target, VertexChannel channel, GLsizei stride, const void* first)
{
    const ChannelFormat format = kChannelFormats[ToIndex(channel)];
    if (target >= VertexTarget::Attribute0) {
        // Some drivers alias generic attributes to the other arrays, so this may have moved any of them.
        for (Cached<ArrayPointer>& pointer : m_Pointers)
            pointer.Forget();
        const GLuint attribute = CountFrom(VertexTarget::Attribute0, target);
        // GL_TRUE scales integer data to the range 0 to 1, so a colour byte of 255 arrives as 1.0,
        // as it does through glColorPointer. Float channels are unaffected.
        glVertexAttribPointerARB(attribute, format.components, format.type, GL_TRUE, stride, first);
        return;
    }

    // A pointer holds the buffer that was bound when it was set; it need not be set again while nothing differs.
    Cached<ArrayPointer>& pointer = m_Pointers[ToUnderlying(target)];
    // While the binding is unknown, a remembered pointer proves nothing, so it is dropped and the
    // pointer is set on each call.
    const std::optional<GLuint>& buffer = m_VertexBuffer.Get();
    if (!buffer)
        pointer.Forget();
    else if (!pointer.Update({*buffer, channel, stride, first}))
        return;

    if (target == VertexTarget::Vertex) {
        glVertexPointer(format.components, format.type, stride, first);
    } else if (target == VertexTarget::Color) {
        glColorPointer(format.components, format.type, stride, first);
    } else if (target == VertexTarget::Normal) {
        glNormalPointer(format.type, stride, first);
    } else {
        SelectTexCoordSet(target);
        glTexCoordPointer(format.components, format.type, stride, first);
    }
}

void VertexArraysGL::EnableArray(VertexTarget target, bool enabled)
{
    if (target == VertexTarget::Vertex) {
        SetClientState(GL_VERTEX_ARRAY, enabled);
    } else if (target == VertexTarget::Color) {
        SetClientState(GL_COLOR_ARRAY, enabled);
    } else if (target == VertexTarget::Normal) {
        SetClientState(GL_NORMAL_ARRAY, enabled);
    } else if (target < VertexTarget::Attribute0) {
        SelectTexCoordSet(target);
        SetClientState(GL_TEXTURE_COORD_ARRAY, enabled);
    } else {
        const GLuint attribute = CountFrom(VertexTarget::Attribute0, target);
        (enabled ? glEnableVertexAttribArrayARB : glDisableVertexAttribArrayARB)(attribute);
    }
}

void VertexArraysGL::EnableArrays(uint32_t targets, bool enabled)
{
    // Each round clears the lowest set bit: 0b1010 handles target 1, then target 3, and ends at 0.
    for (; targets != 0; targets &= targets - 1)
        EnableArray(static_cast<VertexTarget>(std::countr_zero(targets)), enabled);
}

void VertexArraysGL::Reset()
{
    m_SupportedTargets = FindSupportedTargets(GetGraphicsCaps());
    m_EnabledTargets.reset();
    for (Cached<ArrayPointer>& pointer : m_Pointers)
        pointer.Forget();
    m_TexCoordSet.Forget();
    m_VertexBuffer.Forget();
    m_IndexBuffer.Forget();
    // The bindings must be forgotten before this, or a remembered 0 would suppress the calls that
    // really unbind.
    UnbindBuffers();
}

void VertexArraysGL::BindBuffer(GLenum target, GLuint buffer)
{
    if (GetBinding(target).Update(buffer))
        glBindBufferARB(target, buffer);
}

void VertexArraysGL::UnbindBuffers()
{
    if (!GetGraphicsCaps().hasVBO)
        return;
    BindBuffer(GL_ARRAY_BUFFER, 0);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VertexArraysGL::DeleteBuffer(GLenum target, GLuint buffer)
{
    if (buffer == 0)
        return;
    // Deleting a bound buffer makes the context fall back to 0. With the binding forgotten, the
    // next BindBuffer reaches the context even if a new buffer has been given the same name.
    if (GetBinding(target).Is(buffer))
        GetBinding(target).Forget();
    // The arrays that read a deleted buffer read none, whichever buffer takes its name next.
    for (Cached<ArrayPointer>& pointer : m_Pointers) {
        if (target == GL_ARRAY_BUFFER && pointer.Get() && pointer.Get()->buffer == buffer)
            pointer.Forget();
    }
    glDeleteBuffersARB(1, &buffer);
}

bool VertexArraysGL::FeedsColors() const
{
    // A generic attribute may be the colour array under another name, as on the drivers that alias them.
    constexpr int32_t kAttributeCount = kVertexTargetCount - ToUnderlying(VertexTarget::Attribute0);
    constexpr uint32_t kColorFeeds =
        GetTargetBits(VertexTarget::Color) | GetTargetBits(VertexTarget::Attribute0, kAttributeCount);
    // While the enabled arrays are unknown, the cautious answer is that they did feed it.
    return !m_EnabledTargets || (*m_EnabledTargets & kColorFeeds) != 0;
}

void VertexArraysGL::EnableOnly(uint32_t targets)
{
    // If nothing is known, each supported array gets an explicit call. Otherwise only the
    // differences do: 0b0110 enabled and 0b0011 wanted give 0b0101, so target 2 is disabled and
    // target 0 enabled.
    const uint32_t changed = m_EnabledTargets ? *m_EnabledTargets ^ targets : m_SupportedTargets;
    // Some drivers alias generic attributes to the other arrays, so the enabling comes last.
    EnableArrays(changed & ~targets, false);
    EnableArrays(changed & targets, true);
    m_EnabledTargets = targets;
}

void VertexArraysGL::PrepareDraw(const ChannelAssigns& channels, const VertexBufferData& data)
{
    uint32_t fedTargets = 0;
    channels.ForEachBinding([&](VertexChannel channel, VertexTarget target) {
        const void* first = data.GetChannel(channel);
        if (first && target == VertexTarget::AllTexCoords)
            PrintToConsole("Warning: unspecified texcoord bound\n");
        // What is skipped here stays out of the mask, so EnableOnly turns its array off and no
        // pointer from an earlier draw is read.
        if (!first || (m_SupportedTargets & GetTargetBits(target)) == 0)
            return;
        SetArrayPointer(target, channel, data.GetStride(channel), first);
        fedTargets |= GetTargetBits(target);
    });
    EnableOnly(fedTargets);
    m_Device.BeforeDrawCall(false);
}

void VertexArraysGL::DrawIndexed(const VertexBufferData& data, const DrawRange& range)
{
    // The start is counted in bytes, not indices: the tenth 16-bit index lies at byte 18. The sum
    // is an offset if an index buffer is bound, and an address if not.
    glDrawElements(range.isStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, range.indexCount,
                   data.indexSize == sizeof(uint32_t) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   static_cast<const std::byte*>(data.indexData) + range.firstIndexByte);
    m_Device.GetStats().AddDrawStats(range.triangleCount, range.vertexCount);
}

} // namespace Vorna
