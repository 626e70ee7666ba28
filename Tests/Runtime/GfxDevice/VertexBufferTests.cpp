/*
 * Checks how vertex data is laid out, kept and counted. One test compares the interleaving copy
 * with an expectation built element by element. The others go through buffers of a device: the
 * null one, where a mapped stream is plain memory, or a recording one, whose statistics tell what
 * was drawn.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <numeric>

#include <gmock/gmock.h>

namespace Vorna {
namespace {

TEST(VertexBufferData, InterleavesEverySetOfChannels)
{
    constexpr int32_t kVertexCount = 3;
    // Bytes per element, in the order of kVertexChannels; all six together make a stride of 60.
    constexpr int32_t kSizes[] = {12, 12, 4, 8, 8, 16};
    std::array<uint8_t, 256> source;
    std::iota(source.begin(), source.end(), 0);

    const ScopedRecordingDevice device;
    // Bits 0 to 5 pick the channels, bit 6 a source stride of 32 instead of tightly packed
    // elements, bit 7 the color swizzle. Variant 0 has no channel at all, so both sides must come
    // out empty.
    for (uint32_t variant = 0; variant < 256; ++variant) {
        const uint32_t mask = variant & 63;
        const int16_t sourceStride = variant & 64 ? 32 : 0;
        const bool swizzle = variant & 128;
        GetGraphicsCaps().needsToSwizzleVertexColors = swizzle;

        VertexBufferData data{.vertexCount = kVertexCount};
        std::vector<uint8_t> expected;
        for (int32_t vertex = 0; vertex < kVertexCount; ++vertex) {
            for (int32_t channel = 0; channel < 6; ++channel) {
                if ((mask >> channel & 1) == 0)
                    continue;
                // Channels start 17 bytes apart, which gives them different bytes and odd
                // addresses. The furthest read ends at 5 * 17 + 2 * 32 + 16 = 165, within the 256
                // bytes of the source.
                const uint8_t* first = &source[channel * 17];
                data.SetChannel(kVertexChannels[channel], first, sourceStride);
                const uint8_t* element = first + vertex * (sourceStride != 0 ? sourceStride : kSizes[channel]);
                expected.insert(expected.end(), element, element + kSizes[channel]);
                // The swizzle swaps the first and third byte of a color: 34 35 36 37 becomes 36 35
                // 34 37.
                if (channel == 2 && swizzle)
                    std::swap(expected.end()[-4], expected.end()[-2]);
            }
        }

        std::vector<uint8_t> actual(GetVertexDataSize(data));
        const int32_t stride = CopyVertexChannelsInterleaved(data, std::as_writable_bytes(std::span(actual)));
        EXPECT_EQ(stride * kVertexCount, std::ssize(expected)) << variant;
        EXPECT_EQ(actual, expected) << variant;
    }
}

TEST(VBO, MappingInClientMemoryNeverWritesToTheMesh)
{
    const std::unique_ptr<GfxDevice> device = CreateNullGfxDevice();
    const Vector3f positions[] = {{1, 2, 3}, {4, 5, 6}};
    const ColorRGBA32 colors[] = {{1, 1, 1, 1}, {9, 9, 9, 9}};
    VertexBufferData data{.vertexCount = 2};
    data.SetChannel(VertexChannel::Vertex, positions);
    data.SetChannel(VertexChannel::Color, colors);

    for (const bool ownsMemory : {false, true}) {
        const std::unique_ptr<VBO> vbo = device->CreateVBO();
        // Whether or not the buffer keeps its own copy of the vertices, a write through the
        // mapping must not reach the arrays above.
        vbo->SetOwnsVertexMemory(ownsMemory);
        vbo->UpdateVertexData(data);

        const std::optional<MappedVertexStream> stream = vbo->MapVertexStream();
        ASSERT_TRUE(stream);
        // Two vertices of 12 bytes position and 4 bytes color. Byte 16 begins the second one,
        // whose color bytes are 9.
        ASSERT_EQ(stream->bytes.size(), 32u);
        EXPECT_EQ(stream->bytes[16 + stream->layout.GetOffset(VertexChannel::Color)], std::byte{9});
        std::ranges::fill(stream->bytes, std::byte{7});
        vbo->UnmapVertexStream();

        EXPECT_EQ(positions[0], Vector3f(1, 2, 3));
        // A second mapping still shows the sevens, so what was written stays in the buffer and is
        // not fetched anew from the mesh.
        EXPECT_EQ(vbo->MapVertexStream()->bytes[0], std::byte{7});
    }
}

TEST(VBO, TheListFollowsBuffersDestroyedInAnyOrder)
{
    const ScopedRecordingDevice device;
    const uint32_t indices[4] = {};
    std::vector<std::unique_ptr<VBO>> buffers;
    // The buffers take 4, 8 and 16 bytes. Without the first, 24 remain; then the last goes too, so
    // the middle one has lost both neighbours.
    for (const int32_t count : {1, 2, 4})
        buffers.emplace_back(device->CreateVBO())
            ->UpdateIndexData({.indexData = indices, .indexSize = 4, .indexCount = count});

    buffers[0].reset();
    EXPECT_EQ(GetTotalVBOMemory(), 24u);
    buffers[2].reset();
    EXPECT_EQ(GetVBOCount(), 1u);
}

TEST(DynamicVBO, DrawsWhatWasReleasedAndNothingForAnEmptyChunk)
{
    using enum ChunkPrimitive;
    // A strip of n vertices has n - 2 triangles. A single vertex therefore still counts as a draw,
    // but of no triangles.
    const struct {
        ChunkPrimitive primitive;
        int32_t vertices, indices, draws, triangles;
    } cases[] = {
        {IndexedTriangles, 4, 6, 1, 2}, {IndexedTriangles, 4, 0, 0, 0}, {IndexedTriangles, 0, 6, 0, 0},
        {TriangleStrip, 5, 0, 1, 3},    {TriangleStrip, 1, 0, 1, 0},    {Quads, 8, 0, 1, 4},
    };
    const ScopedRecordingDevice device;
    GfxDeviceStats& stats = device->GetStats();
    stats.statisticsEnabled = true;
    for (const auto& test : cases) {
        DynamicVBO& vbo = device->GetDynamicVBO();
        // Asking for 0 vertices still yields room for 8, of 12 + 4 bytes each. The 6 indices are
        // handed out for indexed triangles, not for strips or quads.
        const std::optional<ChunkMemory> chunk =
            vbo.GetChunk(ChannelMask::Vertex | ChannelMask::Color, 0, 6, test.primitive);
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->vertices.size(), 8u * 16);
        EXPECT_EQ(chunk->indices.size(), test.primitive == IndexedTriangles ? 6u : 0u);

        stats.ResetFrameStats();
        // This call has to draw nothing, or the counts below would be one draw too high.
        vbo.DrawChunk({}); // Still open.
        vbo.ReleaseChunk(test.vertices, test.indices);
        vbo.DrawChunk({});
        EXPECT_EQ(stats.frame.drawCalls, test.draws);
        EXPECT_EQ(stats.frame.triangles, test.triangles);
    }
}

} // namespace
} // namespace Vorna
