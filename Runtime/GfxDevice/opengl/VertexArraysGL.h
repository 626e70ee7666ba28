#pragma once

#include "Runtime/GfxDevice/Cached.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/GLCalls.h"

namespace Vorna {

class GfxDevice;
struct DrawRange;
struct VertexBufferData;

/// The context's vertex arrays and buffer bindings, through which every kind of vertex buffer draws. The pointers of a
/// VertexBufferData are offsets here while buffers are bound. It remembers what it told the context, and tells it only
/// what changed: nothing else may set the context's arrays or buffer bindings.
class VertexArraysGL {
public:
    explicit VertexArraysGL(GfxDevice& device) : m_Device(device) {}

    GfxDevice& GetDevice() const { return m_Device; }

    /// Unbinds the buffers, and forgets which arrays are enabled.
    void Reset();

    void BindBuffer(GLenum target, GLuint buffer);
    void UnbindBuffers();
    /// Does nothing for 0.
    void DeleteBuffer(GLenum target, GLuint buffer);

    void DisableArrays() { EnableOnly(0); }
    /// Whether the enabled arrays, so the last draw, fed the current colour.
    bool FeedsColors() const;
    /// Feeds each of the pass's inputs that the data has a channel for, and commits the device's pending state.
    void PrepareDraw(const ChannelAssigns& channels, const VertexBufferData& data);
    /// After PrepareDraw. Counts the draw.
    void DrawIndexed(const VertexBufferData& data, const DrawRange& range);

private:
    struct ArrayPointer {
        GLuint buffer;
        VertexChannel channel;
        GLsizei stride;
        const void* first;

        bool operator==(const ArrayPointer&) const = default;
    };

    void SelectTexCoordSet(VertexTarget target);
    void SetArrayPointer(VertexTarget target, VertexChannel channel, GLsizei stride, const void* first);
    void EnableArray(VertexTarget target, bool enabled);
    void EnableArrays(uint32_t targets, bool enabled);
    Cached<GLuint>& GetBinding(GLenum target) { return target == GL_ARRAY_BUFFER ? m_VertexBuffer : m_IndexBuffer; }
    void EnableOnly(uint32_t targets);

    GfxDevice& m_Device;
    Cached<GLuint> m_VertexBuffer;
    Cached<GLuint> m_IndexBuffer;
    // Bit t stands for vertex target t.
    uint32_t m_SupportedTargets = 0;
    std::optional<uint32_t> m_EnabledTargets;
    // Of the fixed-function targets; generic attributes are always set.
    std::array<Cached<ArrayPointer>, ToUnderlying(VertexTarget::Attribute0)> m_Pointers;
    Cached<GLenum> m_TexCoordSet;
};

} // namespace Vorna
