#include "Runtime/Export/ShaderMarshal.h"

namespace Vorna {

FastPropertyName Marshal<FastPropertyName>::FromScript(MonoString* wire)
{
    // Scripts name properties in every frame, so the usual name allocates nothing.
    char buffer[kMaxQuickStringLength];
    if (const std::optional<std::string_view> ascii = ReadQuickAscii(wire, buffer))
        return FastPropertyName(*ascii);
    return FastPropertyName(MonoStringToString(wire));
}

} // namespace Vorna
