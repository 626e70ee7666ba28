/*
 * Reads a steady clock, so changes to the system's date do not show.
 */
#include "Platform/System/Clock.h"

#include <chrono>

namespace Vorna {

double GetTimeSinceStartup()
{
    // Set once, by the first call, even when threads race.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t GetRawTimeCounter()
{
    return static_cast<uint64_t>(std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count());
}

} // namespace Vorna
