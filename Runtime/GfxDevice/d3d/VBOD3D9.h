#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Runtime/GfxDevice/VBO.h"

namespace Vorna {

class GfxDeviceD3D9;

/// One vertex buffer and one index buffer. Dynamic vertices lie in the default pool, and are lost at a reset.
class VBOD3D9 final : public VBO {
public:
    explicit VBOD3D9(GfxDeviceD3D9& device) : m_Device(device) {}

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const VertexBufferData& data) override;
    void DrawVBO(const ChannelAssigns& channels, const DrawRange& range) override;
    bool IsVertexBufferLost() const override { return !m_Vertices.buffer; }
    size_t GetRuntimeMemorySize() const override { return m_Vertices.size + m_Indices.size; }

    void ReleaseForReset();

private:
    struct SizedBuffer {
        D3D9::Ref<D3D9::Buffer> buffer;
        size_t size = 0;
    };

    std::optional<MappedVertexStream> Map() override;
    void Unmap() override;

    /// Gives the buffer that size and locks all of it. Null on failure, which is logged, and for a size of 0.
    template <class Create>
    static std::byte* LockWithSize(SizedBuffer& sized, size_t size, const char* kind, D3D9::LockMode mode,
                                   Create create);
    D3D9::LockMode GetVertexLockMode() const;

    GfxDeviceD3D9& m_Device;
    ListNode<VBOD3D9> m_DynamicListNode{this};
    SizedBuffer m_Vertices;
    SizedBuffer m_Indices;
    VertexLayout m_Layout;
    int32_t m_VertexCount = 0;
    uint32_t m_IndexSize = sizeof(uint16_t);
};

} // namespace Vorna
