/*
 * Turns the draw calls into OpenGL draws. Each one works out how many corners it needs and refuses
 * if the data is too short. PrepareDraw then chooses the program and uploads the uniforms, and
 * only after that are the vertices bound and drawn.
 */
#include "Platform/Direct3D9/OverOpenGL/GLDevice.h"

namespace Vorna::D3D9 {
namespace {

struct Primitive {
    GLenum mode;
    size_t cornersForEach;
    size_t extraCorners;

    // Five triangles take 5 * 3 + 0 = 15 corners as a list and 5 * 1 + 2 = 7 as a strip.
    size_t CountCorners(uint32_t primitiveCount) const { return primitiveCount * cornersForEach + extraCorners; }
};

const Primitive& GetPrimitive(PrimitiveType type)
{
    // Looked up by the enumerator's value, so the order has to follow PrimitiveType.
    static constexpr Primitive kPrimitives[] = {{GL_LINES, 2, 0}, {GL_TRIANGLES, 3, 0}, {GL_TRIANGLE_STRIP, 1, 2}};
    return kPrimitives[ToUnderlying(type)];
}

} // namespace

void GLDevice::ChooseProgram()
{
    const ProgramKey key = ProgramKey::Of(*m_State);
    auto found = m_Programs.find(key);
    if (found == m_Programs.end()) {
        std::erase_if(m_Programs, [](const auto& entry) { return entry.second.IsOrphaned(); });
        // The program in use may have just been erased. A new one could get the same address, and
        // the comparison below would then take it for bound.
        m_Program = nullptr;
        found = m_Programs.try_emplace(key, key, *m_State).first;
        ++m_LinkedPrograms;
    }
    if (m_Program != &found->second) {
        m_Program = &found->second;
        m_Program->Bind();
    }
}

bool GLDevice::PrepareDraw()
{
    // Comes before the mark is cleared, so a draw without a declaration leaves the choice of
    // program to a later one.
    if (!m_State->declaration)
        return false;
    if (std::exchange(m_IsProgramStale, false))
        ChooseProgram();
    if (!m_Program->IsUsable())
        return false;
    m_Program->UploadUniforms(*m_State);
    m_Target->MarkDrawnTo();
    return true;
}

void GLDevice::BindStream()
{
    if (std::exchange(m_IsStreamStale, false))
        m_State->declaration->Bind(m_Vertices->GetName(), m_Stride, m_Indices ? m_Indices->GetName() : 0);
}

Result GLDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    const Primitive& primitive = GetPrimitive(type);
    const size_t corners = primitive.CountCorners(primitiveCount);
    // From vertex 10, two triangles at a stride of 16 need (10 + 6) * 16 = 256 bytes. PrepareDraw
    // stands last, so that a draw refused for its size changes nothing.
    if (!m_Vertices || (startVertex + corners) * m_Stride > m_Vertices->GetSize() || !PrepareDraw())
        return Result::InvalidCall;

    BindStream();
    glDrawArrays(primitive.mode, startVertex, corners);
    return Result::Ok;
}

Result GLDevice::DrawIndexedPrimitive(const IndexedDraw& draw)
{
    const Primitive& primitive = GetPrimitive(draw.type);
    const size_t corners = primitive.CountCorners(draw.primitiveCount);
    const size_t offset = size_t{draw.startIndex} * draw.indexSize;
    if (!m_Vertices || !m_Indices || offset + corners * draw.indexSize > m_Indices->GetSize() || !PrepareDraw())
        return Result::InvalidCall;

    BindStream();
    const GLenum indexType = draw.indexSize == sizeof(uint32_t) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // With an index buffer bound, OpenGL takes the pointer as an offset in bytes: index 6 at 2
    // bytes each gives 12.
    glDrawElementsBaseVertex(primitive.mode, corners, indexType, reinterpret_cast<const void*>(offset),
                             draw.baseVertex);
    return Result::Ok;
}

Result GLDevice::DrawUserPrimitive(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                                   uint32_t stride, std::span<const uint16_t> indices)
{
    const Primitive& primitive = GetPrimitive(type);
    const size_t corners = primitive.CountCorners(primitiveCount);
    const bool hasEnough = indices.empty() ? corners * stride <= vertices.size() : corners <= indices.size();
    if (!hasEnough || !PrepareDraw())
        return Result::InvalidCall;

    // The binding below replaces the one that m_IsStreamStale vouches for. Unsetting the buffers
    // makes the next draw from buffers bind its own again.
    SetStreamSource(nullptr, 0);
    SetIndices(nullptr);
    glNamedBufferData(m_UserVertices, vertices.size(), vertices.data(), GL_STREAM_DRAW);
    m_State->declaration->Bind(m_UserVertices, stride, m_UserIndices);
    if (indices.empty()) {
        glDrawArrays(primitive.mode, 0, corners);
    } else {
        glNamedBufferData(m_UserIndices, corners * sizeof(uint16_t), indices.data(), GL_STREAM_DRAW);
        glDrawElements(primitive.mode, corners, GL_UNSIGNED_SHORT, nullptr);
    }
    return Result::Ok;
}

} // namespace Vorna::D3D9
