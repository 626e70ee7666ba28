#pragma once

#include "Platform/System/FileDescriptor.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Writing from a signal handler: no heap, no locks, no printf.

namespace Vorna {

struct Hex {
    uint64_t value;
    int digits;
};

struct Decimal {
    uint64_t value;
    int digits = 1; ///< Zeros are put in front to reach them.
};

/// Seconds since 1970 on the local clock.
struct LocalTime {
    int64_t seconds;
};

/// A number or a time, spelt out.
class ShortText {
public:
    ShortText(Hex number) { Append(number.value, 16, number.digits); }
    ShortText(Decimal number) { Append(number.value, 10, number.digits); }
    /// Like "2009-11-27_154512"; the seconds are always even.
    ShortText(LocalTime time);

    std::string_view View() const { return {m_Characters.data(), m_Size}; }

private:
    void Append(uint64_t value, int base, int digits);

    std::array<char, 32> m_Characters;
    size_t m_Size = 0;
};

/// A new file that is written through a buffer.
class ReportFile {
public:
    enum class Encoding { Utf8, Utf16 };

    /// Replaces any file of that name. The encoding is that of the text to be written.
    ReportFile(const FileDescriptor& folder, const char* name, Encoding encoding = Encoding::Utf8);
    ~ReportFile() { Flush(); }

    /// False when the file could not be created, or once a write has failed.
    explicit operator bool() const { return static_cast<bool>(m_File); }
    uint32_t GetSize() const { return m_Size; }

    ReportFile& operator<<(std::string_view utf8);
    ReportFile& operator<<(const ShortText& text) { return *this << text.View(); }

    void WriteBytes(std::span<const std::byte> bytes);
    void WriteValue(const auto& value) { WriteBytes(std::as_bytes(std::span(&value, 1))); }
    /// Replaces bytes that were written before.
    void Overwrite(uint32_t offset, std::span<const std::byte> bytes);
    void Flush();

private:
    FileDescriptor m_File;
    Encoding m_Encoding;
    std::array<std::byte, 1024> m_Buffer;
    size_t m_Buffered = 0;
    uint32_t m_Size = 0;
};

} // namespace Vorna
