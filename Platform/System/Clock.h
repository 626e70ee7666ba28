#pragma once

#include <cstdint>

// The real-time clock. It never runs backwards, and any thread may read it.

namespace Vorna {

/// Seconds since the first call.
double GetTimeSinceStartup();

/// Nanoseconds since an arbitrary moment.
uint64_t GetRawTimeCounter();

} // namespace Vorna
