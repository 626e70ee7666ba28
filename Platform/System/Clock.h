#pragma once

#include <cstdint>

// The real-time clock. It never runs backwards, and any thread may read it.

namespace Vorna {

/// Seconds since the first call.
double GetTimeSinceStartup();

/// Nanoseconds since an arbitrary moment.
uint64_t GetRawTimeCounter();

/// Whether the system's clock runs on the processor's time stamp counter, which the system then trusts to be the same
/// on every core and to run at one rate. Asks the system on each call.
bool IsClockOnTimeStampCounter();

/// The processor's time stamp counter: ticks of a rate that only a comparison with the clock tells, read in one
/// instruction, without waiting for the instructions before it. Zero on a processor without one.
inline uint64_t ReadTimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_rdtsc();
#else
    return 0;
#endif
}

} // namespace Vorna
