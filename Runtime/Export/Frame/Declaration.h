#pragma once

#include <string_view>
#include <vector>

namespace Vorna {

/// "Light[] lights", or only "lights".
struct TypeAndName {
    std::string_view type;
    std::string_view name;
};

TypeAndName SplitTypeAndName(std::string_view text);

/// The text of a table line, taken apart. It reads like C# without what the native signature already says:
///
///     [internal] [Type] name [( [out] [Type] name [= default], ... )] [as PublicName]
struct Declaration : TypeAndName {
    struct Parameter : TypeAndName {
        bool isOut = false;
        std::string_view defaultValue;
    };

    /// Also true for a name that begins with "Internal_".
    bool isInternal = false;
    std::vector<Parameter> parameters;
    std::string_view publicName;
};

/// The result points into the text.
Declaration ParseDeclaration(std::string_view text);

} // namespace Vorna
