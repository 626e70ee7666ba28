/*
 * Draws small meshes and checks the picture or the frame statistics that come out. The buffer
 * tests point m_Data at vertex channels, upload it to a VBO, draw a range of its indices through
 * m_Channels and compare the middles of the window's quarters with the expected colours; others
 * write into mapped or dynamic memory, or send immediate vertices. The shared mesh covers the left
 * half of the view, so the right half stays black unless a test draws there. Where both settings
 * of hasVBO are tested, it is switched before the upload.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Vector2.h"

#include <cstring>

namespace Vorna {
namespace {

/// The left half of the view, in the order of a strip.
constexpr Vector3f kLeftHalf[] = {{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {0, 1, 0}};
/// Two triangles, then the same as a strip.
constexpr uint16_t kIndices[] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 3};
constexpr DrawRange kTriangles{0, 6, false, 2, 0, 4};
// The offset is in bytes: six 16-bit indices take 12, so drawing starts at the seventh index and
// reads 0, 1, 2, 3 as a strip.
constexpr DrawRange kStrip{6 * sizeof(uint16_t), 4, true, 2, 0, 4};

// Matches a vertex stream that holds just positions and colours: 12 bytes of position, then 4 of
// colour. The bytes are copied as they stand, so another channel in the buffer would need another
// struct.
struct ColoredVertex {
    Vector3f position;
    ColorRGBA32 color;
};

class Geometry : public DeviceFixture {
protected:
    Geometry()
    {
        m_Channels.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
        m_Channels.Bind(VertexChannel::Color, VertexTarget::Color);
        m_Data.SetChannel(VertexChannel::Vertex, kLeftHalf);
    }

    // Takes m_Data as it is at the time of the call, so a test can change channels between uploads
    // to get buffers with different contents.
    std::unique_ptr<VBO> Upload()
    {
        std::unique_ptr<VBO> buffer = m_Device.CreateVBO();
        buffer->UpdateVertexData(m_Data);
        buffer->UpdateIndexData(m_Data);
        return buffer;
    }

    /// Green, since it reads the same in either byte order.
    static void WriteGreenVertices(std::span<std::byte> bytes, std::span<const Vector3f> positions)
    {
        // Vertices lie 16 bytes apart, so vertex 2 goes to byte 32. The span must hold 16 bytes
        // for each position.
        for (size_t i = 0; i < positions.size(); ++i) {
            const ColoredVertex vertex{positions[i], {0, 255, 0}};
            std::memcpy(bytes.subspan(i * sizeof(vertex), sizeof(vertex)).data(), &vertex, sizeof(vertex));
        }
    }

    testing::Matcher<std::vector<ColorRGBA>> ShowOnTheLeft(const ColorRGBA& color)
    {
        // The quarters run lower left, lower right, upper left, upper right, so the left half is
        // entries 0 and 2.
        return AreColors({color, kBlack, color, kBlack});
    }

    ChannelAssigns m_Channels;
    VertexBufferData m_Data{.indexData = kIndices, .vertexCount = 4, .indexCount = std::size(kIndices)};
};
VORNA_ON_EVERY_BACK_END(Geometry);

TEST_P(Geometry, DrawsBuffersWithTheChannelsThatTheyHave)
{
    const std::vector<ColorRGBA32> reds(4, {255, 0, 0});
    for (const bool hasBufferObjects : {true, false}) {
        GetGraphicsCaps().hasVBO = hasBufferObjects;
        m_Data.SetChannel(VertexChannel::Color, reds.data());
        const std::unique_ptr<VBO> colored = Upload();
        // The second buffer has nothing for the colour binding that m_Channels still holds, so its
        // draw must take the constant colour.
        m_Data.SetChannel(VertexChannel::Color, nullptr);
        const std::unique_ptr<VBO> plain = Upload();

        Clear();
        SetStages({});
        colored->DrawVBO(m_Channels, kTriangles);
        EXPECT_THAT(GetQuarters(), ShowOnTheLeft(kRed));

        Clear();
        SetStages({}, false);
        m_Device.SetConstantColorBytes({0, 0, 255});
        plain->DrawVBO(m_Channels, kStrip);
        EXPECT_THAT(GetQuarters(), ShowOnTheLeft(kBlue));
    }
}

TEST_P(Geometry, ReachesEveryVertexWithWideIndices)
{
    // One more than a 16-bit index can hold. Cut to 16 bits, the indices from kFirst on would
    // become 0 to 3, whose vertices all sit at the origin, and nothing would be drawn.
    constexpr uint32_t kFirst = 1 << 16;
    std::vector<Vector3f> positions(kFirst, Vector3f(0, 0, 0));
    positions.insert(positions.end(), std::begin(kLeftHalf), std::end(kLeftHalf));
    const uint32_t indices[] = {0, 0, kFirst, kFirst + 1, kFirst + 2, kFirst + 3};
    // Replacing the whole struct also drops the channel set in the constructor, so the positions
    // are set again after it.
    m_Data = {.indexData = indices, .indexSize = sizeof(uint32_t), .vertexCount = kFirst + 4, .indexCount = 6};
    m_Data.SetChannel(VertexChannel::Vertex, positions.data());

    for (const bool hasBufferObjects : {true, false}) {
        GetGraphicsCaps().hasVBO = hasBufferObjects;
        Clear();
        SetStages({}, false);
        m_Device.SetConstantColorBytes({0, 0, 255});
        // The offset skips the two leading zeros, 8 bytes. The temporary buffer lives until the
        // end of the full expression, so it outlasts the draw.
        Upload()->DrawVBO(m_Channels, {2 * sizeof(uint32_t), 4, true, 2, kFirst, 4});
        EXPECT_THAT(GetQuarters(), ShowOnTheLeft(kBlue));
    }
}

TEST_P(Geometry, FeedsEachTextureUnitItsOwnCoordinates)
{
    // The four vertices share one coordinate, so a unit reads a single texel: green at (0.75,
    // 0.25) or blue at (0.25, 0.75).
    const std::vector<Vector2f> lowerRight(4, {0.75f, 0.25f}), upperLeft(4, {0.25f, 0.75f});
    m_Data.SetChannel(VertexChannel::TexCoord0, lowerRight.data());
    m_Data.SetChannel(VertexChannel::TexCoord1, upperLeft.data());
    // The sets are crossed: unit 0 gets blue from the second set, and unit 1 adds green from the
    // first. Were both units fed the same set, the sum would be plain blue or plain green.
    m_Channels.Bind(VertexChannel::TexCoord1, TexCoordTarget(0));
    m_Channels.Bind(VertexChannel::TexCoord0, TexCoordTarget(1));
    m_Properties.textures["_MainTex"] = {MakeQuartersTexture()};

    const TextureBinding binding{FastPropertyName("_MainTex")};
    const CombineCode add = CombineCode::Binary(CombineOperation::Add, {CombineSource::Texture}, {});
    SetStages({{binding, kTextureAlone, kTextureAlone}, {binding, add, add}});
    Upload()->DrawVBO(m_Channels, kTriangles);
    EXPECT_THAT(GetQuarters(), ShowOnTheLeft(kBlue + kGreen));
}

TEST_P(Geometry, DrawsWhatIsWrittenIntoAMappedBuffer)
{
    const std::vector<ColorRGBA32> reds(4, {255, 0, 0});
    m_Data.SetChannel(VertexChannel::Color, reds.data());
    const std::unique_ptr<VBO> buffer = Upload();

    const std::optional<MappedVertexStream> stream = buffer->MapVertexStream();
    ASSERT_TRUE(stream);
    WriteGreenVertices(stream->bytes, std::vector<Vector3f>{{0, -1, 0}, {0, 1, 0}, {1, -1, 0}, {1, 1, 0}});
    // Comes between map and unmap on purpose: the unmap must still reach the first buffer after
    // another one was uploaded. This one keeps the red left half from m_Data, while the first now
    // holds a green right half.
    const std::unique_ptr<VBO> uploadedMeanwhile = Upload();
    buffer->UnmapVertexStream();

    buffer->DrawVBO(m_Channels, kTriangles);
    uploadedMeanwhile->DrawVBO(m_Channels, kTriangles);
    EXPECT_THAT(GetQuarters(), AreColors({kRed, kGreen, kRed, kGreen}));
}

TEST_P(Geometry, DrawsChunksOfEveryKindAfterABuffer)
{
    const std::unique_ptr<VBO> buffer = Upload();
    m_Device.GetStats().statisticsEnabled = true;
    for (const auto primitive :
         {ChunkPrimitive::IndexedTriangles, ChunkPrimitive::TriangleStrip, ChunkPrimitive::Quads}) {
        // Leaves a buffer's arrays set up before the chunk is drawn. Its picture and its counts
        // are then wiped, so what is checked below comes from the chunk alone.
        buffer->DrawVBO(m_Channels, kTriangles);
        Clear();
        m_Device.GetStats().ResetFrameStats();

        DynamicVBO& dynamic = m_Device.GetDynamicVBO();
        const std::optional<ChunkMemory> chunk =
            dynamic.GetChunk(ChannelMask::Vertex | ChannelMask::Color, 4, 6, primitive);
        ASSERT_TRUE(chunk);
        std::array positions = std::to_array(kLeftHalf);
        // A strip goes lower left, upper left, lower right, upper right, but a quad is given
        // around its edge. Without the swap its sides would cross.
        if (primitive == ChunkPrimitive::Quads)
            std::swap(positions[2], positions[3]);
        WriteGreenVertices(chunk->vertices, positions);
        std::copy_n(kIndices, chunk->indices.size(), chunk->indices.begin());
        dynamic.ReleaseChunk(4, static_cast<int32_t>(chunk->indices.size()));
        dynamic.DrawChunk(m_Channels);

        EXPECT_THAT(GetQuarters(), ShowOnTheLeft(kGreen)) << ToUnderlying(primitive);
        EXPECT_EQ(m_Device.GetStats().frame.triangles, 2);
    }
}

TEST_P(Geometry, JoinsTheLinesOfAStrip)
{
    for (const ImmediatePrimitive primitive : {ImmediatePrimitive::Lines, ImmediatePrimitive::LineStrip}) {
        Clear();
        // Lets the points use the pixel coordinates read below: the line at y = 8.75 shows in row
        // 8 and the one at x = 56.25 in column 56.
        m_Device.SetProjectionMatrix(Matrix4x4f().SetOrtho(0, 64, 0, 64, -1, 1));
        m_Device.ImmediateBegin(primitive);
        m_Device.ImmediateColor(1, 1, 1, 1);
        for (const Vector2f point : {Vector2f(8.25f, 8.75f), Vector2f(56.25f, 8.75f), Vector2f(56.25f, 56.25f)})
            m_Device.ImmediateVertex(point.x, point.y, 0);
        m_Device.ImmediateEnd();

        const Picture picture = m_Window.Capture();
        // Lines takes the points in pairs, so the third has no partner and just the horizontal
        // line appears. A strip also joins the second point to the third, which gives the vertical
        // line.
        const bool isStrip = primitive == ImmediatePrimitive::LineStrip;
        const bool isDrawn = !isStrip || m_Device.GetRenderer() == RendererKind::OpenGL; // Direct3D has no strips.
        EXPECT_THAT(picture.At(32, 8), IsColor(isDrawn ? kWhite : kBlack));
        EXPECT_THAT(picture.At(56, 32), IsColor(isDrawn && isStrip ? kWhite : kBlack));
    }
}

TEST_P(Geometry, CountsTheTrianglesOrLinesOfEachImmediateBatch)
{
    // Six vertices make 6 / 3 triangles, 6 - 2 in a strip, or 6 / 2 lines. They hold one whole
    // quad, which counts as two triangles, with two vertices left over.
    constexpr std::pair<ImmediatePrimitive, int32_t> kSixVertices[] = {
        {ImmediatePrimitive::Triangles, 2},
        {ImmediatePrimitive::TriangleStrip, 4},
        {ImmediatePrimitive::Quads, 2},
        {ImmediatePrimitive::Lines, 3},
    };
    m_Device.GetStats().statisticsEnabled = true;
    for (const auto& [primitive, primitives] : kSixVertices) {
        m_Device.GetStats().ResetFrameStats();
        m_Device.ImmediateBegin(primitive);
        for (int32_t vertex = 0; vertex < 6; ++vertex)
            m_Device.ImmediateVertex(vertex % 2 == 0 ? -1.0f : 1.0f, vertex < 3 ? -1.0f : 1.0f, 0);
        m_Device.ImmediateEnd();

        // Lines are counted in the triangles field too. The vertex count is what was sent,
        // including the two that complete no quad.
        const GfxFrameStats& frame = m_Device.GetStats().frame;
        EXPECT_EQ(frame.drawCalls, 1) << ToUnderlying(primitive);
        EXPECT_EQ(frame.triangles, primitives) << ToUnderlying(primitive);
        EXPECT_EQ(frame.vertices, 6) << ToUnderlying(primitive);
    }
}

} // namespace
} // namespace Vorna
