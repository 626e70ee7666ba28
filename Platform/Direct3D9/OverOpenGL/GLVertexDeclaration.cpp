/*
 * Records a vertex layout once in a vertex array object, one attribute per element and all read
 * from a single stream, so that `Bind` only has to put the buffers in place.
 */
#include "Platform/Direct3D9/OverOpenGL/GLVertexDeclaration.h"

namespace Vorna::D3D9 {
namespace {

constexpr GLuint kStream = 0;
// Indexed by `ElementType`, so the order must follow that enumeration.
constexpr uint8_t kComponentsOfType[] = {2, 3, 4, 4};

} // namespace

GLVertexDeclaration::GLVertexDeclaration(std::span<const VertexElement> elements)
{
    for (const VertexElement& element : elements) {
        const GLuint attribute = GetAttribute(element.usage, element.usageIndex);
        m_Components[attribute] = kComponentsOfType[ToUnderlying(element.type)];
        // `GL_BGRA` takes the place of the component count and puts the packed colour's bytes in
        // order; normalising maps 255 to 1.
        if (element.type == ElementType::Color)
            glVertexArrayAttribFormat(m_Name, attribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, element.offset);
        else
            glVertexArrayAttribFormat(m_Name, attribute, m_Components[attribute], GL_FLOAT, GL_FALSE, element.offset);
        glVertexArrayAttribBinding(m_Name, attribute, kStream);
        glEnableVertexArrayAttrib(m_Name, attribute);
    }
}

void GLVertexDeclaration::Bind(GLuint vertices, uint32_t stride, GLuint indices) const
{
    glBindVertexArray(m_Name);
    glVertexArrayVertexBuffer(m_Name, kStream, vertices, 0, stride);
    glVertexArrayElementBuffer(m_Name, indices);
}

} // namespace Vorna::D3D9
