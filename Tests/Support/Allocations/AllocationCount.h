#pragma once

#include <cstdint>

namespace Vorna {

/// How many times the program has taken memory from the heap through `new`, which linking this library replaces in
/// every plain form. A program that links it must not replace the operators itself.
int64_t CountAllocations();

} // namespace Vorna
