#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Vorna {

/// The big-endian header in front of a web data archive's compressed body: the levels and where each of them ends.
struct VornaWebStreamHeader {
    enum class Reading { Valid = 0, NeedsMoreBytes = 1, NotAnArchive = 2 };
    /// The whole header lies in the first piece that the stream takes; a longer one is none.
    static constexpr size_t kMostHeaderBytes = 0x20000;

    /// Reads the header from the start of the bytes. The answer is known as soon as a byte differs from the
    /// signature, and whenever a count or a range is impossible.
    Reading Read(std::span<const uint8_t> bytes);

    int32_t formatVersion = 0;
    std::string firstVersion;
    std::string secondVersion;
    uint32_t storedValue = 0;
    int32_t headerSize = 0;
    int32_t requiredLevels = 0;
    /// Per level: its end in the compressed file, and in the decompressed data.
    std::vector<std::pair<int32_t, int32_t>> levels;
    uint32_t completeFileSize = 0;
    bool valid = false;
};

} // namespace Vorna
