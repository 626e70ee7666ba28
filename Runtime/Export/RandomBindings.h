#pragma once

#include <cstdint>

namespace Vorna {

/// The state of the generator that scripts draw from.
void SetScriptRandomSeed(uint32_t seed);

} // namespace Vorna
