#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vorna {

/// A colour as the movie stores it: studio-range Y'CbCr.
struct YUVColor {
    uint8_t y = 16;
    uint8_t u = 128;
    uint8_t v = 128;
};

/// What `EncodeMovie` makes. The picture lies at (`pictureX`, `pictureY`) from the top left of frames whose sides are
/// the next multiples of 16; what lies around it is `border`.
struct MovieDescription {
    int32_t pictureWidth = 32;
    int32_t pictureHeight = 32;
    int32_t pictureX = 0;
    int32_t pictureY = 0;
    int32_t framesPerSecond = 10;
    int32_t frameCount = 10;
    /// The colour of a pixel of the picture, counted from its top left.
    std::function<YUVColor(int32_t frame, int32_t x, int32_t y)> color = [](int32_t, int32_t, int32_t) {
        return YUVColor{};
    };
    YUVColor border{81, 90, 240};
    /// 0 for a movie without sound. Channel c plays a sine of `toneHertz` * (c + 1) at half scale, unless `sound`
    /// gives the sample of a channel at a time in seconds.
    int32_t audioChannels = 0;
    int32_t audioRate = 22050;
    float toneHertz = 440.0f;
    std::function<float(int32_t channel, double seconds)> sound;
    /// The "DURATION" comment of both streams.
    std::optional<std::string> duration;
    /// 0 leaves the rate to the quality.
    int32_t videoBitrate = 0;
    /// A Theora comment of about this many bytes, which moves the end of the headers further into the file.
    int32_t commentBytes = 0;
    /// Logical streams of another codec before the movie's own, as other muxers write them.
    bool withForeignStream = false;
};

/// A whole Ogg file: the Theora headers, then the Vorbis headers, then the pages of both in time order.
std::vector<uint8_t> EncodeMovie(const MovieDescription& description);

} // namespace Vorna
