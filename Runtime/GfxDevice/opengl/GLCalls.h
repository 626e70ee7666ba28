#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"

#include <epoxy/gl.h>
#include <string>

// OpenGL's entry points, and the few idioms that all of this folder uses them in.

namespace Vorna {

/// Game data may hold any number in an enumeration; one beyond the table reads its first entry.
template <class Entry, size_t kCount, class Enum>
constexpr const Entry& LookUp(const Entry (&table)[kCount], Enum value)
{
    const auto index = static_cast<size_t>(value);
    return table[index < kCount ? index : 0];
}

inline void SetGLCapability(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

/// 0 for a name that the driver does not know.
inline int32_t GetGLInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

inline std::string GetGLString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

/// The engine chooses the names of its textures itself, so this device never generates one.
constexpr GLuint GetTextureName(TextureID texture)
{
    return static_cast<GLuint>(texture);
}

/// GL_NONE for what is no kind of texture.
constexpr GLenum GetTextureTarget(TextureDimension dimension)
{
    constexpr GLenum kTargets[] = {GL_NONE,       GL_TEXTURE_1D,       GL_TEXTURE_2D,
                                   GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE};
    return LookUp(kTargets, dimension);
}

} // namespace Vorna
