#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Platform/Direct3D9/OverOpenGL/GLObject.h"

namespace Vorna::D3D9 {

inline constexpr uint32_t kMaxStages = 8;

/// Each usage has an attribute of its own, so that any declaration fits any program.
constexpr GLuint GetAttribute(ElementUsage usage, uint32_t usageIndex = 0)
{
    return ToUnderlying(usage) + usageIndex;
}
inline constexpr GLuint kAttributeCount = GetAttribute(ElementUsage::TexCoord, kMaxStages);

constexpr bool HasAttribute(ElementUsage usage, uint32_t usageIndex)
{
    return usageIndex < (usage == ElementUsage::TexCoord ? kMaxStages : 1);
}

class GLVertexDeclaration final : public VertexDeclaration {
public:
    explicit GLVertexDeclaration(std::span<const VertexElement> elements);

    /// 0 for what the vertices lack.
    uint32_t CountComponents(ElementUsage usage, uint32_t usageIndex = 0) const
    {
        return m_Components[GetAttribute(usage, usageIndex)];
    }

    void Bind(GLuint vertices, uint32_t stride, GLuint indices) const;

private:
    VertexArrayName m_Name = VertexArrayName::Create(glCreateVertexArrays);
    std::array<uint8_t, kAttributeCount> m_Components{};
};

} // namespace Vorna::D3D9
