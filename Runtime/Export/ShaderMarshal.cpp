#include "Runtime/Export/ShaderMarshal.h"

namespace Vorna {

FastPropertyName Marshal<FastPropertyName>::FromScript(MonoString* wire)
{
    // Scripts name properties in every frame, so the usual name allocates nothing.
    char ascii[256];
    const std::u16string_view units = wire ? wire->GetUnits() : std::u16string_view();
    if (units.size() < std::size(ascii) && TryUtf16ToAscii(ascii, units))
        return FastPropertyName({ascii, units.size()});
    return FastPropertyName(MonoStringToString(wire));
}

} // namespace Vorna
