/*
 * Draws geometry by two routes. A vertex buffer calls `PrepareBufferDraw`, which sets stream and
 * declaration, and then issues its own draw. Immediate mode gathers vertices in memory from
 * `ImmediateBegin` to `ImmediateEnd` and hands them over in batches. Both routes go through
 * `BeforeDrawCall` once their declaration is set, so that all pending state reaches the API before
 * the draw.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/DynamicVBOD3D9.h"
#include "Runtime/GfxDevice/d3d/GpuProgramD3D9.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

using D3D9::ElementType;
using D3D9::ElementUsage;
using D3D9::PrimitiveType;

/// By `VertexChannel`.
constexpr D3D9::VertexElement kChannelElements[] = {
    {0, ElementType::Float3, ElementUsage::Position},    {0, ElementType::Float3, ElementUsage::Normal},
    {0, ElementType::Color, ElementUsage::Color},        {0, ElementType::Float2, ElementUsage::TexCoord, 0},
    {0, ElementType::Float2, ElementUsage::TexCoord, 1}, {0, ElementType::Float4, ElementUsage::Tangent}};

/// By `ImmediatePrimitive`. Line strips are not drawn.
constexpr PrimitiveType kImmediateTypes[] = {PrimitiveType::TriangleList, PrimitiveType::TriangleStrip,
                                             PrimitiveType::TriangleList, PrimitiveType::LineList};
// A multiple of 4, so that a full batch holds whole quads and a strip is cut at an even count. The
// highest index, 8191, fits the 16-bit quad indices.
constexpr int32_t kImmediateBatchVertices = 8192;

template <class Vertex> std::vector<D3D9::VertexElement> DescribeImmediateVertex()
{
    std::vector<D3D9::VertexElement> elements = {
        {offsetof(Vertex, position), ElementType::Float3, ElementUsage::Position},
        {offsetof(Vertex, normal), ElementType::Float3, ElementUsage::Normal},
        {offsetof(Vertex, color), ElementType::Color, ElementUsage::Color}};
    for (uint8_t unit = 0; unit < kVertexPipeUnits; ++unit) {
        // With 12-byte vectors and a 4-byte colour, the coordinates start at 28, so unit 1 lies at
        // 28 + 12 = 40.
        const auto offset = static_cast<uint16_t>(offsetof(Vertex, texCoords) + unit * sizeof(Vector3f));
        elements.push_back({offset, ElementType::Float3, ElementUsage::TexCoord, unit});
    }
    return elements;
}

} // namespace

std::unique_ptr<VBO> GfxDeviceD3D9::CreateVBO()
{
    return std::make_unique<VBOD3D9>(*this);
}

std::unique_ptr<DynamicVBO> GfxDeviceD3D9::CreateDynamicVBO()
{
    return std::make_unique<DynamicVBOD3D9>(*this);
}

const D3D9::Ref<D3D9::VertexDeclaration>& GfxDeviceD3D9::GetVertexDeclaration(const VertexLayout& layout)
{
    D3D9::Ref<D3D9::VertexDeclaration>& declaration = m_Declarations[ToUnderlying(layout.GetChannels())];
    // A creation that yields null leaves the slot empty, and the next draw with this layout tries
    // again.
    if (!declaration) {
        std::vector<D3D9::VertexElement> elements;
        for (const VertexChannel channel : kVertexChannels) {
            if (layout.Has(channel))
                elements.emplace_back(kChannelElements[ToIndex(channel)]).offset = layout.GetOffset(channel);
        }
        declaration = GetApi().CreateVertexDeclaration(elements).value;
    }
    return declaration;
}

bool GfxDeviceD3D9::PrepareBufferDraw(const D3D9::Ref<D3D9::Buffer>& vertices, const VertexLayout& layout,
                                      const ChannelAssigns& channels)
{
    // Comes before the check, because presenting can find the device lost.
    ShowWaitingFrame();
    if (!CanDraw())
        return false;
    GetApi().SetStreamSource(vertices, layout.GetStride());
    GetApi().SetVertexDeclaration(GetVertexDeclaration(layout));
    // The assignment of channels matters only to the pipe; a vertex program reads the declared
    // elements directly.
    if (!m_VertexProgram)
        m_Pipe.ApplyChannels(channels);
    BeforeDrawCall(false);
    return true;
}

// The order counts. The pipe is applied first, then its state goes to the program's built-in
// registers, and the pending parameters come last, so they win where they name a register already
// written. They are not removed here: each draw sends them again until `SetGpuPrograms` clears
// them.
void GfxDeviceD3D9::BeforeDrawCall(bool immediateMode)
{
    const bool hasVertexProgram = m_VertexProgram != nullptr;
    m_Pipe.Apply(immediateMode, hasVertexProgram);
    if (hasVertexProgram)
        SendBuiltinParameters(m_BuiltinRegisters, m_Pipe.state, m_Shaders);

    // Only a device created for mixed processing may switch between hardware and software. On such
    // a device a vertex program runs in software.
    if (m_Context->UsesMixedVertexProcessing()) {
        if (const bool software = hasVertexProgram || m_Pipe.NeedsSoftwareProcessing();
            m_SoftwareProcessing.Update(software))
            GetApi().SetSoftwareVertexProcessing(software);
    }
    for (const PendingProgramParameters::Entry& entry : GetPendingParameters().GetEntries())
        m_Shaders.SetConstant(GetProgramKind(entry.programType), entry.index, entry.value);
}

// Immediate mode

void GfxDeviceD3D9::ImmediateBegin(ImmediatePrimitive primitive)
{
    m_Immediate.primitive = primitive;
    // Drops vertices left by a batch that was never ended. The current attributes stay.
    m_Immediate.vertices.clear();
}

void GfxDeviceD3D9::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.current.color = PackD3D9Color(ColorRGBA(r, g, b, a));
}

void GfxDeviceD3D9::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    // A bad unit is logged and changes nothing.
    if (unit < 0 || unit >= kVertexPipeUnits)
        return LogError("Invalid unit for texcoord");
    m_Immediate.current.texCoords[unit] = {x, y, z};
}

void GfxDeviceD3D9::ImmediateVertex(float x, float y, float z)
{
    std::vector<ImmediateBatch::Vertex>& vertices = m_Immediate.vertices;
    // Lines and quads fit a group of 4 as well, since it holds two lines or one quad.
    const size_t group = m_Immediate.primitive == ImmediatePrimitive::Triangles ? 3 : 4;
    // Checked before the new vertex is added, and only between whole primitives. Quads are flushed
    // at 8192; triangles wait until 8193, as 8192 is not divisible by 3. A strip keeps 2 vertices,
    // so it takes 8190 more to fill the next batch.
    if (vertices.size() >= kImmediateBatchVertices && vertices.size() % group == 0) {
        FlushImmediateBatch();
        // A strip goes on from its last edge. The count is even, so the winding holds.
        vertices.erase(vertices.begin(),
                       vertices.end() - (m_Immediate.primitive == ImmediatePrimitive::TriangleStrip ? 2 : 0));
    }
    m_Immediate.current.position = {x, y, z};
    vertices.push_back(m_Immediate.current);
}

void GfxDeviceD3D9::ImmediateEnd()
{
    FlushImmediateBatch();
    m_Immediate.vertices.clear();
}

void GfxDeviceD3D9::FlushImmediateBatch()
{
    // Built once for the largest batch, 2048 quads, and shared by smaller ones.
    static const std::vector<uint16_t> kQuadIndices = MakeQuadIndices(kImmediateBatchVertices / 4);

    ShowWaitingFrame();
    const auto type = static_cast<size_t>(m_Immediate.primitive);
    const auto vertexCount = static_cast<int32_t>(m_Immediate.vertices.size());
    // Line strips lie past the end of the table and are dropped here, like an empty batch.
    if (vertexCount == 0 || type >= std::size(kImmediateTypes) || !CanDraw())
        return;

    if (!m_Immediate.declaration)
        m_Immediate.declaration =
            GetApi().CreateVertexDeclaration(DescribeImmediateVertex<ImmediateBatch::Vertex>()).value;
    GetApi().SetVertexDeclaration(m_Immediate.declaration);
    BeforeDrawCall(true);

    const int32_t primitiveCount = CountPrimitives(m_Immediate.primitive, vertexCount);
    // Quads are drawn as indexed triangles. The full index list is passed even for a small batch,
    // and the primitive count limits how much of it is used. The other types get an empty span and
    // are drawn in vertex order.
    const size_t indexCount = m_Immediate.primitive == ImmediatePrimitive::Quads ? kQuadIndices.size() : 0;
    GetApi().DrawUserPrimitive(kImmediateTypes[type], primitiveCount, std::as_bytes(std::span(m_Immediate.vertices)),
                               sizeof(ImmediateBatch::Vertex), std::span(kQuadIndices).first(indexCount));
    GetStats().AddDrawStats(primitiveCount, vertexCount);
}

} // namespace Vorna
