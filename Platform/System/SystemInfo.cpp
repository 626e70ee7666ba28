/*
 * Gathers facts about the machine from the C library, the environment and small text files of the
 * kernel. ReadKernelFile turns a failed read into an empty string, which the parsing code then
 * treats like a missing value, so each query has one path to its fallback. Nothing is cached: each
 * call asks the system again.
 */
#include "Platform/System/SystemInfo.h"

#include "Platform/System/Environment.h"
#include "Platform/System/FileDescriptor.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Vorna {
namespace {

// 64 bits wide, so that the byte sums below are not cut to 32 bits.
constexpr int64_t kMegabyte = 1 << 20;

/// The first page of one of the kernel's files, which do not know their length.
std::string ReadKernelFile(const std::string& path)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char page[4096];
    const ssize_t size = RetryOnInterrupt([&] { return read(file.Get(), page, sizeof page); });
    return size > 0 ? std::string(page, size) : "";
}

/// Drops the white space at both ends, and all but the last character of each run of it.
std::string TidyWhiteSpace(std::string_view text)
{
    std::string tidy;
    for (size_t i = 0; i < text.size(); ++i) {
        // White space is kept only after some text and right before more of it. "  A   B " becomes
        // "A B": the leading run finds `tidy` empty, the middle run keeps its last space, and the
        // final space has nothing after it.
        if (!IsWhiteSpace(text[i]) || (!tidy.empty() && i + 1 < text.size() && !IsWhiteSpace(text[i + 1])))
            tidy += text[i];
    }
    return tidy;
}

std::string GetLocaleName()
{
    // The order is the C library's: LC_ALL overrides the single category, and LANG is the default.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto name = GetEnvironmentValue(variable))
            return *name;
    }
    return "C";
}

struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

using enum SystemLanguage;
// Codes are matched whole and by case. Several may share a language, as "no", "nb" and "nn" do.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", Afrikaans},     {"ar", Arabic},        {"eu", Basque},        {"be", Belarusian}, {"bg", Bulgarian},
    {"ca", Catalan},       {"zh", Chinese},       {"cs", Czech},         {"da", Danish},     {"nl", Dutch},
    {"en", English},       {"C", English},        {"POSIX", English},    {"et", Estonian},   {"fo", Faroese},
    {"fi", Finnish},       {"fr", French},        {"de", German},        {"el", Greek},      {"he", Hebrew},
    {"hu", Hungarian},     {"is", Icelandic},     {"id", Indonesian},    {"it", Italian},    {"ja", Japanese},
    {"ko", Korean},        {"lv", Latvian},       {"lt", Lithuanian},    {"no", Norwegian},  {"nb", Norwegian},
    {"nn", Norwegian},     {"pl", Polish},        {"pt", Portuguese},    {"ro", Romanian},   {"ru", Russian},
    {"hr", SerboCroatian}, {"sr", SerboCroatian}, {"bs", SerboCroatian}, {"sk", Slovak},     {"sl", Slovenian},
    {"es", Spanish},       {"sv", Swedish},       {"th", Thai},          {"tr", Turkish},    {"uk", Ukrainian},
    {"vi", Vietnamese},
};

} // namespace

int32_t GetProcessorCount()
{
    cpu_set_t allowed;
    // A process bound to 2 of 16 processors gets 2. The call fails when the kernel's mask is
    // larger than cpu_set_t, and then the processors online are counted.
    const long count =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int32_t>(std::max(count, 1L));
}

std::string GetProcessorDescription()
{
    return ParseProcessorDescription(ReadKernelFile("/proc/cpuinfo"));
}

std::string ParseProcessorDescription(std::string_view cpuInfo)
{
    for (const std::string& line : SplitString(cpuInfo, '\n')) {
        const size_t colon = line.find(':');
        // The text repeats this line for each processor; the first one is taken. Some
        // architectures have no such line.
        if (line.starts_with("model name") && colon != std::string::npos)
            return TidyWhiteSpace(line.substr(colon + 1));
    }
    return "Unknown";
}

int32_t GetPhysicalMemoryMB()
{
    // sysconf gives -1 when it does not know, which becomes 0 here.
    const int64_t bytes = std::max(sysconf(_SC_PHYS_PAGES), 0L) * sysconf(_SC_PAGESIZE);
    // One byte over a megabyte, 1048577, gives 2.
    return static_cast<int32_t>((bytes + kMegabyte - 1) / kMegabyte);
}

int64_t GetResidentMemoryBytes()
{
    // The second number is the resident pages.
    const std::string pages = ReadKernelFile("/proc/self/statm");
    const char* const afterSize = std::strchr(pages.c_str(), ' ');
    if (!afterSize)
        return 0;
    // From "5000 1200 300", strtoll starts at the first space, skips it and reads 1200. With pages
    // of 4096 bytes that makes 4915200.
    return std::max(std::strtoll(afterSize, nullptr, 10), 0LL) * sysconf(_SC_PAGESIZE);
}

int32_t GetVideoMemoryMB()
{
    constexpr int kCardsToAsk = 8;
    constexpr int32_t kFallbackMB = 64;
    for (int card = 0; card < kCardsToAsk; ++card) {
        const std::string bytes =
            ReadKernelFile(FormatString("/sys/class/drm/card%d/device/mem_info_vram_total", card));
        // A card that is absent or does not tell yields 0, and the search goes on, since the
        // numbers may have gaps.
        if (const int64_t megabytes = std::strtoll(bytes.c_str(), nullptr, 10) / kMegabyte; megabytes > 0)
            return static_cast<int32_t>(megabytes);
    }
    return kFallbackMB;
}

std::string GetOperatingSystemDescription()
{
    utsname system{};
    return uname(&system) == 0 ? FormatString("%s %s 64bit", system.sysname, system.release) : "unknown Linux version";
}

SystemLanguage GetSystemLanguage()
{
    const std::string locale = GetLocaleName();
    // "de_DE.UTF-8" gives "de" and "sr@latin" gives "sr". Without a separator, as in "C", the
    // whole name is the code.
    const std::string_view code = std::string_view(locale).substr(0, locale.find_first_of("_.@"));
    const auto* const found = std::ranges::find(kLanguageCodes, code, &LanguageCode::code);
    return found != std::end(kLanguageCodes) ? found->language : Unknown;
}

} // namespace Vorna
