/*
 * Answers questions about the strings by which an OpenGL driver describes itself.
 */
#include "Runtime/GfxDevice/opengl/GLDriver.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {

bool GLDriver::HasGLExtension(std::string_view name) const
{
    if (name.empty() || name.find(' ') != std::string_view::npos)
        return false;
    // A match inside a longer word does not end the search: "GL_EXT_texture" is passed over in
    // "GL_EXT_texture3D" and sought again one character on.
    for (size_t start = extensions.find(name); start != std::string::npos; start = extensions.find(name, start + 1)) {
        const size_t end = start + name.size();
        if ((start == 0 || extensions[start - 1] == ' ') && (end == extensions.size() || extensions[end] == ' '))
            return true;
    }
    return false;
}

int32_t ParseGLVersion(std::string_view versionString)
{
    const std::string_view rest(std::ranges::find_if_not(versionString, IsDigit), versionString.end());
    // Takes one digit, as the result has room for no more; a missing minor version counts as 0.
    const int32_t minor = rest.size() > 1 && rest[0] == '.' && IsDigit(rest[1]) ? rest[1] - '0' : 0;
    return 10 * StringToInt(versionString) + minor;
}

} // namespace Vorna
