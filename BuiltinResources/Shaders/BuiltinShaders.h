#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Vorna {

struct BuiltinShader {
    std::string WriteText() const { return "Shader \"" + name + "\" {\n" + writeBody() + "}\n"; }

    std::string resourceName; ///< In the table of built-in resources.
    std::string name;         ///< By which scripts and other shaders find it.
    std::function<std::string()> writeBody;
};

std::vector<BuiltinShader> ListBuiltinShaders();

} // namespace Vorna
