#pragma once

#include <string>
#include <vector>

namespace Vorna {

class ScriptApi;

struct CSharpSource {
    std::string text;
    /// One for each table line that contradicts its native signature. The text is of no use unless there is none.
    std::vector<std::string> errors;
};

/// The managed side of the bindings: the enums, and for each table a partial class with its externs.
CSharpSource WriteCSharp(const ScriptApi& api);

} // namespace Vorna
