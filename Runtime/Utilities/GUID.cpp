#include "Runtime/Utilities/GUID.h"

#include "Runtime/Utilities/Strings.h"

#include <random>

namespace Vorna {

GUID GenerateGUID()
{
    std::random_device entropy;
    GUID guid{{entropy(), entropy(), entropy(), entropy()}};
    // The version and variant bits that mark a random identifier (RFC 4122).
    guid.data[1] = (guid.data[1] & 0x0fffffff) | 0x40000000;
    guid.data[2] = (guid.data[2] & 0xffffff3f) | 0x80;
    return guid;
}

std::string GUIDToString(const GUID& guid)
{
    std::string text;
    for (const uint32_t word : guid.data) {
        for (int shift = 0; shift < 32; shift += 4)
            text += kLowerHexDigits[word >> shift & 0xf];
    }
    return text;
}

} // namespace Vorna
