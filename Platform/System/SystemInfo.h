#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Facts about the machine. What cannot be found out gives a neutral value, and nothing is logged.

namespace Vorna {

/// The processors that this process may run on; at least 1.
int32_t GetProcessorCount();
/// The processor's name, or "Unknown".
std::string GetProcessorDescription();
/// The same, out of the text of /proc/cpuinfo.
std::string ParseProcessorDescription(std::string_view cpuInfo);

/// Rounded up.
int32_t GetPhysicalMemoryMB();
/// The memory of this process that is resident, in bytes; 0 when it cannot be read.
int64_t GetResidentMemoryBytes();
/// What the kernel's driver reports for the first graphics card that tells; 64 when none does.
int32_t GetVideoMemoryMB();

/// Like "Linux 6.1.0-18-amd64 64bit".
std::string GetOperatingSystemDescription();

/// The values are those that scripts see.
enum class SystemLanguage : int32_t {
    // clang-format off
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
    Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
    Unknown,
    // clang-format on
};

/// The language of the user's locale. The "C" locale speaks English.
SystemLanguage GetSystemLanguage();

} // namespace Vorna
