/*
 * Ties the life of an OpenGL object to a C++ value, so that the object is deleted when its holder
 * goes. A name enters through `Create` or the explicit constructor, travels by move alone, and
 * ends in the deleter given as the template argument. Zero stands for owning nothing.
 */
#pragma once

#include <epoxy/gl.h>
#include <utility>

namespace Vorna::D3D9 {

/// Owns the name of an OpenGL object.
template <void (*Delete)(GLuint)> class GLObject {
public:
    GLObject() = default;
    explicit GLObject(GLuint name) : m_Name(name) {}
    GLObject(GLObject&& other) noexcept : m_Name(std::exchange(other.m_Name, 0)) {}
    // Taking `other` by value leaves the old name in the parameter after the swap, and the
    // parameter's destructor deletes it.
    GLObject& operator=(GLObject other) noexcept
    {
        std::swap(m_Name, other.m_Name);
        return *this;
    }
    ~GLObject()
    {
        if (m_Name != 0)
            Delete(m_Name);
    }

    /// Through one of the `glCreate...s` functions.
    template <class... Target> static GLObject Create(auto create, Target... target)
    {
        GLuint name = 0;
        create(target..., 1, &name);
        return GLObject(name);
    }

    operator GLuint() const { return m_Name; }

private:
    GLuint m_Name = 0;
};

/// Lets the deleters below be template arguments: the entry points themselves are variables.
template <auto* Function> void DeleteOneOf(GLuint name)
{
    (*Function)(1, &name);
}

template <auto* Function> void DeleteWith(GLuint name)
{
    (*Function)(name);
}

using BufferName = GLObject<DeleteOneOf<&glDeleteBuffers>>;
using FramebufferName = GLObject<DeleteOneOf<&glDeleteFramebuffers>>;
using SamplerName = GLObject<DeleteOneOf<&glDeleteSamplers>>;
using TextureName = GLObject<DeleteOneOf<&glDeleteTextures>>;
using VertexArrayName = GLObject<DeleteOneOf<&glDeleteVertexArrays>>;
using ProgramName = GLObject<DeleteWith<&glDeleteProgram>>;
using ShaderName = GLObject<DeleteWith<&glDeleteShader>>;

} // namespace Vorna::D3D9
