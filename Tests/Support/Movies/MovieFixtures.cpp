/*
 * Patches the first Ogg page of a movie in place, and maps frame numbers to greys and back.
 */
#include "Tests/Support/Movies/MovieFixtures.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>

namespace Vorna {

void PatchTheoraIdentification(std::vector<uint8_t>& movie, size_t offset, std::span<const uint8_t> bytes)
{
    // Byte 26 of an Ogg page header counts the segments; one length byte for each follows, and
    // their sum is the body size.
    constexpr size_t kSegmentCountAt = 26;
    const size_t headerSize = kSegmentCountAt + 1 + movie.at(kSegmentCountAt);
    size_t bodySize = 0;
    for (size_t segment = kSegmentCountAt + 1; segment < headerSize; ++segment)
        bodySize += movie.at(segment);
    if (offset + bytes.size() > bodySize || headerSize + bodySize > movie.size())
        std::abort();
    std::copy(bytes.begin(), bytes.end(), movie.begin() + static_cast<ptrdiff_t>(headerSize + offset));
    ogg_page page{};
    page.header = movie.data();
    page.header_len = static_cast<long>(headerSize);
    page.body = movie.data() + headerSize;
    page.body_len = static_cast<long>(bodySize);
    // The checksum covers header and body, so it is set after the copy; a reader would drop the
    // page otherwise.
    ogg_page_checksum_set(&page);
}

YUVColor FrameNumberColor(int32_t frame)
{
    return {static_cast<uint8_t>(32 + 16 * std::clamp(frame, 0, 12)), 128, 128};
}

int32_t FrameNumberFromGrey(uint8_t grey)
{
    int32_t best = 0;
    for (int32_t frame = 1; frame <= 12; ++frame) {
        const auto distance = [grey](int32_t candidate) {
            // Video-range luma to full range in fixed point, 4768 being 298 * 16. Frame 3 has luma
            // 80: (23840 - 4768) / 256 gives 74.
            const int32_t luma = FrameNumberColor(candidate).y;
            return std::abs((298 * luma - 4768) / 256 - grey);
        };
        if (distance(frame) < distance(best))
            best = frame;
    }
    return best;
}

} // namespace Vorna
