/*
 * Packs files into a single LZMA-compressed archive with an uncompressed header in front.
 * `WriteWebArchive` has `LayOutWebArchiveData` join a directory and the file contents, compresses
 * the result in one go with `Compress`, and only then writes the header, which records sizes known
 * just at that point. Header and directory numbers are big-endian, while those at the start of the
 * LZMA body are little-endian.
 */
#include "Tools/DataBuilder/WebArchiveWriter.h"

#include "Runtime/Settings/Version.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>

namespace Vorna {
namespace {

constexpr std::string_view kSignature = "VornaWeb";
constexpr std::string_view kFirstVersion = "3.x.x";
// One byte of properties, four of dictionary size and eight of decompressed size, as `Compress`
// writes them.
constexpr size_t kLzmaHeaderBytes = 13;

void AppendBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendString(std::vector<uint8_t>& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

/// The `.lzma` form: the coder's properties, the dictionary size, the decompressed size, then the raw LZMA1 data.
std::vector<uint8_t> Compress(std::span<const uint8_t> data, const WebArchiveLayout& layout)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, layout.preset))
        std::abort();
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The plain LZMA1 filter ends its data with a marker. The extended one with flags of 0 writes
    // none, and is given the size as two 32-bit halves instead.
    if (!layout.endMarker) {
        filters[0].id = LZMA_FILTER_LZMA1EXT;
        options.ext_flags = 0;
        options.ext_size_low = static_cast<uint32_t>(data.size());
        options.ext_size_high = static_cast<uint32_t>(uint64_t{data.size()} >> 32);
    }

    std::vector<uint8_t> body;
    // Packs three small settings into one byte: lc = 3, lp = 0 and pb = 2 give (2 * 5 + 0) * 9 + 3
    // = 93.
    body.push_back(static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc));
    AppendLittleEndian(body, options.dict_size, 4);
    AppendLittleEndian(body, data.size(), 8);

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        std::abort();
    body.resize(kLzmaHeaderBytes + lzma_stream_buffer_bound(data.size()));
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = body.data() + kLzmaHeaderBytes;
    stream.avail_out = body.size() - kLzmaHeaderBytes;
    lzma_ret result;
    // All input is there from the start, so the first call already asks to finish. Should the
    // output space run out, liblzma stops returning `LZMA_OK` for calls without progress, and the
    // check below aborts.
    while ((result = lzma_code(&stream, LZMA_FINISH)) == LZMA_OK) {
    }
    if (result != LZMA_STREAM_END)
        std::abort();
    // Cuts off the part of the worst-case buffer that the encoder left unused.
    body.resize(body.size() - stream.avail_out);
    lzma_end(&stream);
    return body;
}

} // namespace

std::vector<uint8_t> LayOutWebArchiveData(std::span<const WebArchiveFile> files)
{
    // The count takes 4 bytes, and each entry a name, its terminating zero and two 4-byte numbers.
    // Offsets count from the start of the decompressed data, so this size must match what is
    // written below. Files "a" of 3 bytes and "bc" of 5 give 4 + 10 + 11 = 25: "a" starts at 25,
    // "bc" at 28, and the data ends at 33.
    size_t directorySize = 4;
    for (const WebArchiveFile& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::vector<uint8_t> data;
    AppendBigEndian(data, static_cast<uint32_t>(files.size()));
    size_t offset = directorySize;
    for (const WebArchiveFile& file : files) {
        AppendString(data, file.name);
        AppendBigEndian(data, static_cast<uint32_t>(offset));
        AppendBigEndian(data, static_cast<uint32_t>(file.bytes.size()));
        offset += file.bytes.size();
    }
    for (const WebArchiveFile& file : files)
        data.insert(data.end(), file.bytes.begin(), file.bytes.end());
    return data;
}

std::vector<uint8_t> WriteWebArchive(std::span<const WebArchiveFile> files, const WebArchiveLayout& layout)
{
    const std::vector<uint8_t> data = LayOutWebArchiveData(files);
    const std::vector<uint8_t> body = Compress(data, layout);
    std::vector<WebArchiveLevel> levels = layout.levels;
    if (levels.empty())
        levels.push_back({files.size()});

    // Where each level's files end in the decompressed data.
    std::vector<uint32_t> dataEnds;
    for (const WebArchiveLevel& level : levels) {
        // Counts back from the end by the files that the level leaves out: with 33 bytes of data
        // and a last file of 5, a level of all but that file ends at 28. A `fileCount` at or
        // beyond the number of files gives the full size.
        size_t end = data.size();
        for (size_t i = level.fileCount; i < files.size(); ++i)
            end -= files[i].bytes.size();
        dataEnds.push_back(static_cast<uint32_t>(end));
    }

    // The header states its own size and the file's, so both are worked out before anything is
    // written. A field added or dropped below must be matched here.
    const size_t headerSize = kSignature.size() + 1 + 4 + kFirstVersion.size() + 1 + kEngineVersion.size() + 1 + 4 * 4 +
                              levels.size() * 8 + (layout.formatVersion >= 2 ? 4 : 0);
    const size_t fileSize = headerSize + body.size();
    std::vector<uint8_t> archive;
    AppendString(archive, kSignature);
    AppendBigEndian(archive, static_cast<uint32_t>(layout.formatVersion));
    AppendString(archive, kFirstVersion);
    AppendString(archive, kEngineVersion);
    AppendBigEndian(archive, static_cast<uint32_t>(fileSize));
    AppendBigEndian(archive, static_cast<uint32_t>(headerSize));
    AppendBigEndian(archive, static_cast<uint32_t>(layout.requiredLevels));
    AppendBigEndian(archive, static_cast<uint32_t>(levels.size()));
    // With a header of 70 bytes, a body of 100 and 200 bytes of data, a level ending at 50 gets 70
    // + 100 * 50 / 200 = 95. The product is taken in 64 bits so that large archives do not
    // overflow it.
    for (const uint32_t dataEnd : dataEnds) {
        // One body has no seams, so the compressed ends are estimates in proportion; the last is exact.
        const uint64_t compressedEnd =
            dataEnd == data.size() ? fileSize
                                   : headerSize + uint64_t{body.size()} * dataEnd / std::max<size_t>(data.size(), 1);
        AppendBigEndian(archive, static_cast<uint32_t>(compressedEnd));
        AppendBigEndian(archive, dataEnd);
    }
    if (layout.formatVersion >= 2)
        AppendBigEndian(archive, static_cast<uint32_t>(fileSize));
    archive.insert(archive.end(), body.begin(), body.end());
    return archive;
}

} // namespace Vorna
