#pragma once

#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Movie/MovieTexture.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/Movies/MovieFixtures.h"

#include <gmock/gmock.h>

namespace Vorna {

/// A download that shows as much of its bytes as the test says.
class FakeDownload final : public GrowingDownload {
public:
    explicit FakeDownload(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    ~FakeDownload() override { EXPECT_EQ(m_References, 0); }

    void Retain() override { ++m_References; }
    void Release() override { --m_References; }
    void LockPartialData() override { EXPECT_FALSE(std::exchange(m_IsLocked, true)); }
    void UnlockPartialData() override { EXPECT_TRUE(std::exchange(m_IsLocked, false)); }
    const uint8_t* GetPartialData() const override { return m_Bytes.data(); }
    size_t GetPartialSize() const override { return m_Shown; }
    float GetProgress() const override { return m_IsDone ? 1.0f : m_Progress; }
    bool IsDone() const override { return m_IsDone; }
    float GetETA() const override { return m_IsDone ? 0.0f : m_ETA; }

    /// As if so many bytes had arrived.
    void Show(size_t count, bool done = false)
    {
        m_Shown = std::min(count, m_Bytes.size());
        m_IsDone = done;
    }
    void ShowAll() { Show(m_Bytes.size(), true); }
    void SetEstimate(float progress, float eta)
    {
        m_Progress = progress;
        m_ETA = eta;
    }
    int32_t GetReferences() const { return m_References; }
    size_t GetSize() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Shown = 0;
    bool m_IsDone = false;
    bool m_IsLocked = false;
    float m_Progress = 0.0f;
    float m_ETA = 0.0f;
    int32_t m_References = 0;
};

/// Textures on a recording device and a real clock that moves only when the test says.
class MovieTestFixture : public TextureFixture {
protected:
    MovieTestFixture()
    {
        GetTimeManager().SetRealClock([] { return gNow; });
    }

    static MovieTexture& MakeMovie(const MovieDescription& description, bool loop = false)
    {
        MovieTexture& texture = MakeObject<MovieTexture>();
        texture.SetMovieData(EncodeMovie(description));
        texture.SetLoop(loop);
        texture.OnAfterLoad(LoadMode::Default);
        return texture;
    }

    /// Moves the real clock on and runs the movies' frame.
    static void Advance(double seconds)
    {
        gNow += seconds;
        VideoTexture::UpdateAll();
    }

    /// The frame uploads since the last call.
    std::vector<RecordedUpload> TakeFrameUploads()
    {
        std::vector<RecordedUpload> frames;
        for (RecordedUpload& upload : std::exchange(device->uploads, {}))
            if (upload.region)
                frames.push_back(std::move(upload));
        return frames;
    }

    /// The red byte of a pixel of an uploaded frame, counted from the picture's top left.
    static uint8_t RedAt(const RecordedUpload& upload, int32_t pictureHeight, int32_t x, int32_t y)
    {
        const int32_t row = pictureHeight - 1 - y;
        return upload.pixels.at(static_cast<size_t>((row * upload.region->width + x) * 4 + 1));
    }

    /// The frame numbers that the uploads since the last call show, for movies of `FrameNumberColor`.
    std::vector<int32_t> TakeShownFrames(int32_t pictureHeight)
    {
        std::vector<int32_t> frames;
        for (const RecordedUpload& upload : TakeFrameUploads())
            frames.push_back(FrameNumberFromGrey(RedAt(upload, pictureHeight, 0, 0)));
        return frames;
    }

    static inline double gNow = 100.0;
};

/// 2 frames a second, each frame numbered by its grey.
inline MovieDescription NumberedFrames(int32_t frameCount, int32_t framesPerSecond = 2)
{
    MovieDescription description;
    description.pictureWidth = 16;
    description.pictureHeight = 16;
    description.framesPerSecond = framesPerSecond;
    description.frameCount = frameCount;
    description.color = [](int32_t frame, int32_t, int32_t) { return FrameNumberColor(frame); };
    return description;
}

} // namespace Vorna
