#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

namespace Vorna {

class GfxDeviceD3D9;

/// Chunks follow each other in two rings, so that the card may still be reading the earlier ones. When one does not
/// fit, the whole buffer is discarded and writing starts again at its front.
class DynamicVBOD3D9 final : public DynamicVBO {
public:
    explicit DynamicVBOD3D9(GfxDeviceD3D9& device) : m_Device(device) {}

private:
    using CreateBuffer = D3D9::Outcome<D3D9::Ref<D3D9::Buffer>> (D3D9::Device::*)(size_t, D3D9::Usage, D3D9::Pool);

    struct Ring {
        /// Null on failure, which is logged.
        std::byte* Lock(D3D9::Device& api, size_t size, size_t elementSize);
        void Unlock(size_t writtenSize);

        CreateBuffer create;
        const char* kind;
        const char* nameForLockFailure;
        size_t capacity;
        D3D9::Ref<D3D9::Buffer> buffer;
        size_t offset = 0;
        uint32_t firstElement = 0; ///< Of the current chunk.
        bool isLocked = false;
    };

    std::optional<ChunkMemory> Reserve(const Chunk& chunk, size_t vertexBytes, size_t indexCount) override;
    void Commit(const Chunk& chunk) override;
    void Draw(const Chunk& chunk, const ChannelAssigns& channels) override;

    bool ProvideQuadIndices();
    void DrawQuads(int32_t quadCount);

    GfxDeviceD3D9& m_Device;
    Ring m_Vertices{&D3D9::Device::CreateVertexBuffer, "vertex", "vertex index", 1024 * 1024};
    Ring m_Indices{&D3D9::Device::CreateIndexBuffer, "index", "dynamic index", 64 * 1024};
    std::optional<D3D9::Ref<D3D9::Buffer>> m_QuadIndices; ///< Tried only once: null after a failure.
};

} // namespace Vorna
