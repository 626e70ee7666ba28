#include "Runtime/GfxDevice/VBO.h"

#include <vector>

namespace Vorna {

namespace {

/// Never destroyed: buffers may outlive every other static.
std::vector<VBO*>& GetList()
{
    static auto& list = *new std::vector<VBO*>;
    return list;
}

} // namespace

VBO::VBO() : m_ListIndex(GetList().size())
{
    GetList().push_back(this);
}

VBO::~VBO()
{
    std::vector<VBO*>& list = GetList();
    list.back()->m_ListIndex = m_ListIndex;
    list[m_ListIndex] = list.back();
    list.pop_back();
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

std::span<VBO* const> GetAllVBOs()
{
    return GetList();
}

size_t GetVBOCount()
{
    return GetList().size();
}

size_t GetTotalVBOMemory()
{
    size_t total = 0;
    for (const VBO* vbo : GetList())
        total += vbo->GetRuntimeMemorySize();
    return total;
}

} // namespace Vorna
