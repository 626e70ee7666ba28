#include "Benchmarks/Timing.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Movie/MovieTexture.h"
#include "Runtime/Movie/YUVConversion.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Movies/MovieFixtures.h"

#include <chrono>
#include <cstdio>

namespace Vorna {
namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kFramesPerSecond = 30;
constexpr int32_t kMovieFrames = 60;
constexpr int32_t kMeasuredFrames = 120; ///< Two loops of the movie.
constexpr int32_t kBitsPerSecond = 5'000'000;

double gRealTime = 0;

/// Moving bands and a fine pattern, so that every frame costs the codec some work.
YUVColor MovingPicture(int32_t frame, int32_t x, int32_t y)
{
    return {static_cast<uint8_t>(16 + ((x + 8 * frame) ^ y) % 220), static_cast<uint8_t>(128 + (x / 16 + frame) % 64),
            static_cast<uint8_t>(96 + (y / 16 + 2 * frame) % 64)};
}

} // namespace

Figure MeasureMovie()
{
    if (!InitializeGfxDevice({.mode = GfxDeviceMode::Batch}, {.null = CreateNullGfxDevice}, [](std::string_view) {}))
        return std::nullopt;
    const ScopedEngine engine;
    // The null device's limit is that of old cards; this picture needs a texture of 2048 x 1024.
    GetGraphicsCaps().maxTextureSize = 2048;
    GetTimeManager().SetRealClock([] { return gRealTime; });

    MovieTexture& movie = *CreateObject<MovieTexture>();
    movie.SetMovieData(EncodeMovie({.pictureWidth = kWidth,
                                    .pictureHeight = kHeight,
                                    .framesPerSecond = kFramesPerSecond,
                                    .frameCount = kMovieFrames,
                                    .color = MovingPicture,
                                    .videoBitrate = kBitsPerSecond}));
    movie.SetLoop(true);
    movie.OnAfterLoad(LoadMode::Default);
    if (!movie.IsLoaded()) {
        std::fprintf(stderr, "The movie did not load.\n");
        return std::nullopt;
    }
    movie.Play();

    // The engine runs at twice the movie's rate, as players do: a frame is decoded in one update and shown in the next.
    // The figure is the time of all updates over the movie frames that they played.
    constexpr double kUpdateSeconds = 0.5 / kFramesPerSecond;
    for (int32_t update = 0; update < 2 * kFramesPerSecond; ++update) {
        gRealTime += kUpdateSeconds;
        VideoTexture::UpdateAll();
    }
    const auto start = std::chrono::steady_clock::now();
    for (int32_t update = 0; update < 2 * kMeasuredFrames; ++update) {
        gRealTime += kUpdateSeconds;
        VideoTexture::UpdateAll();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kMeasuredFrames;
}

Figure MeasureColorConversion()
{
    std::vector<uint8_t> luma(static_cast<size_t>(kWidth * kHeight));
    std::vector<uint8_t> blue(luma.size() / 4), red(luma.size() / 4);
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < blue.size(); ++i) {
        blue[i] = static_cast<uint8_t>(i * 3);
        red[i] = static_cast<uint8_t>(i * 5);
    }
    const YUVFrame frame{.luma = {luma, kWidth, kHeight, kWidth},
                         .blueDifference = {blue, kWidth / 2, kHeight / 2, kWidth / 2},
                         .redDifference = {red, kWidth / 2, kHeight / 2, kWidth / 2},
                         .pictureWidth = kWidth,
                         .pictureHeight = kHeight};
    const int32_t rowLength = kWidth + 1, rowCount = kHeight + 1;
    std::vector<uint8_t> buffer(VideoFrameBuffer::CalculateSize(rowLength, rowCount));
    const VideoFrameBuffer destination{buffer, rowLength, rowCount};
    const Figure nanoseconds = TimeCall([&] { ConvertYUVFrame(frame, destination); });
    return nanoseconds ? Figure(*nanoseconds / (kWidth * kHeight)) : std::nullopt;
}

} // namespace Vorna
