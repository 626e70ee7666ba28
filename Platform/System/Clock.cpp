#include "Platform/System/Clock.h"

#include <chrono>
#include <fstream>
#include <string>

namespace Vorna {

double GetTimeSinceStartup()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t GetRawTimeCounter()
{
    return static_cast<uint64_t>(std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool IsClockOnTimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    std::ifstream source("/sys/devices/system/clocksource/clocksource0/current_clocksource");
    std::string name;
    return source >> name && name == "tsc";
#else
    return false;
#endif
}

} // namespace Vorna
