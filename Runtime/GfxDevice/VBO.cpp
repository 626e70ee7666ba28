/*
 * Pairs each successful Map with at most one Unmap, and enters every buffer in one list, which the
 * totals walk.
 */
#include "Runtime/GfxDevice/VBO.h"

namespace Vorna {

VBO::VBO()
{
    GetAllVBOs().push_back(m_ListNode);
}

std::optional<MappedVertexStream> VBO::MapVertexStream()
{
    const std::optional<MappedVertexStream> stream = Map();
    m_IsMapped = stream.has_value();
    return stream;
}

void VBO::UnmapVertexStream()
{
    if (!m_IsMapped)
        return;
    m_IsMapped = false;
    Unmap();
}

List<VBO>& GetAllVBOs()
{
    // Built on the first call, so buffers made during static initialisation find it ready.
    static List<VBO> list;
    return list;
}

size_t GetVBOCount()
{
    return GetAllVBOs().size_slow();
}

size_t GetTotalVBOMemory()
{
    size_t total = 0;
    for (const VBO& vbo : GetAllVBOs())
        total += vbo.GetRuntimeMemorySize();
    return total;
}

} // namespace Vorna
