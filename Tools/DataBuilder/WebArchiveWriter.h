#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vorna {

/// One file packed into a web data archive.
struct WebArchiveFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

/// Where a level ends: after the first `fileCount` files.
struct WebArchiveLevel {
    size_t fileCount = 0;
};

struct WebArchiveLayout {
    std::vector<WebArchiveLevel> levels; ///< One level holding every file when empty.
    int32_t requiredLevels = 1;
    int32_t formatVersion = 2;
    /// Ends the compressed body with a marker, besides its size.
    bool endMarker = true;
    /// The encoder's preset, 0 (fastest) to 9.
    uint32_t preset = 1;
};

/// A "VornaWeb" archive of the files: the header, then the directory and the files compressed as one LZMA body.
std::vector<uint8_t> WriteWebArchive(std::span<const WebArchiveFile> files, const WebArchiveLayout& layout = {});

/// The bytes that an archive's body decompresses to: the directory, then the files in order.
std::vector<uint8_t> LayOutWebArchiveData(std::span<const WebArchiveFile> files);

} // namespace Vorna
