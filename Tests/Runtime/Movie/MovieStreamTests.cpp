#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Movie/MovieTestFixture.h"
#include "Tests/Support/Sound/SoundFixtures.h"

#include <numeric>

namespace Vorna {
namespace {

using testing::ElementsAre;

class MovieStreams : public MovieTestFixture {
protected:
    /// Plays the texture's own clip through a new source.
    static AudioSource& PlaySound(MovieTexture& movie)
    {
        GameObject& speaker = MakeGameObject<Transform>("Speaker");
        AudioSource& source = AttachComponent<AudioSource>(speaker);
        source.SetPlayOnAwake(false);
        source.SetAudioClip(movie.GetAudioClip());
        source.Play();
        return source;
    }

    /// Real time from the first reading of the clock on, in steps of a tenth, between the frames of `NumberedFrames`.
    static void PlayFor(int32_t steps)
    {
        Advance(0.1);
        Advance(0.05);
        for (int32_t step = 0; step < steps; ++step)
            Advance(0.1);
    }
};

MovieDescription WithSound(MovieDescription description, int32_t channels)
{
    description.audioChannels = channels;
    description.duration = std::to_string(description.frameCount / description.framesPerSecond);
    return description;
}

TEST_F(MovieStreams, WaitForTheirHeadersAndRetryFromTheStart)
{
    // A long comment pushes the end of the headers past the first 16384 bytes.
    MovieDescription description = NumberedFrames(3);
    description.commentBytes = 20000;
    FakeDownload download(EncodeMovie(description));
    download.Show(MoviePlayback::kMinimumStreamBytes - 1);
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    EXPECT_EQ(download.GetReferences(), 2);
    EXPECT_FALSE(movie.IsLoaded());

    testing::internal::CaptureStderr();
    download.Show(MoviePlayback::kMinimumStreamBytes);
    EXPECT_FALSE(movie.IsReadyToPlay());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "End of file while searching for codec headers.\n");

    download.ShowAll();
    EXPECT_TRUE(movie.IsReadyToPlay());
    movie.Play();
    PlayFor(20);
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(0, 1, 2));

    DestroyObject(&movie);
    EXPECT_EQ(download.GetReferences(), 0);
}

TEST_F(MovieStreams, LoadAShortDownloadOnceItIsDone)
{
    FakeDownload download(EncodeMovie(NumberedFrames(1)));
    ASSERT_LT(download.GetSize(), size_t{MoviePlayback::kMinimumStreamBytes});
    download.Show(download.GetSize());
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    EXPECT_FALSE(movie.IsLoaded());
    download.ShowAll();
    EXPECT_TRUE(movie.IsReadyToPlay());
    EXPECT_EQ(movie.GetDataWidth(), 16);
    DestroyObject(&movie);
}

TEST_F(MovieStreams, AreReadyWhenTheRestArrivesBeforeTheMovieEnds)
{
    struct Case {
        std::optional<std::string> duration;
        float progress, eta;
        bool ready;
    };
    // Without a duration, 80000 bits a second and half of the bytes give twice those bytes at 10000 a second.
    const auto estimate = [](size_t bytes) { return static_cast<float>(bytes * 2) / 10000.0f; };
    MovieDescription description = NumberedFrames(4);
    description.videoBitrate = 80000;
    description.commentBytes = 20000;
    const size_t size = EncodeMovie(description).size();
    const Case cases[] = {
        {"2.0", 0.5f, 2.19f, true},
        {"2.0", 0.5f, 2.21f, false},
        {std::nullopt, 0.5f, estimate(size) * 1.09f, true},
        {std::nullopt, 0.5f, estimate(size) * 1.11f, false},
        // Nothing to estimate from.
        {std::nullopt, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        description.duration = c.duration;
        FakeDownload download(EncodeMovie(description));
        download.Show(download.GetSize());
        download.SetEstimate(c.progress, c.eta);
        MovieTexture& movie = CreateMovieTextureFromDownload(download);
        EXPECT_EQ(movie.IsReadyToPlay(), c.ready) << c.duration.value_or("none") << " " << c.eta;
        DestroyObject(&movie);
    }
}

TEST_F(MovieStreams, UseTheVideoClockWhileTheirClipDoesNotPlay)
{
    FakeDownload download(EncodeMovie(WithSound(NumberedFrames(4), 2)));
    download.ShowAll();
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    ASSERT_TRUE(movie.IsLoaded());
    AudioClip& clip = *movie.GetAudioClip();
    EXPECT_EQ(clip.GetMoviePlayback(), &movie.GetPlayback());
    EXPECT_EQ(clip.GetChannelCount(), 2);
    EXPECT_EQ(clip.GetFrequency(), 22050);

    movie.Play();
    PlayFor(20);
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(0, 1, 2, 3));
    DestroyObject(&movie);
}

TEST_F(MovieStreams, FollowTheSoundWhichAStallDoesNotHold)
{
    FakeDownload download(EncodeMovie(WithSound(NumberedFrames(12), 2)));
    download.ShowAll();
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    // The movie's play takes the channel on, but the silent output mixes only when asked, so nothing takes sound from
    // the clip: the queue stays full, and the sound's clock runs on with real time from the last sound decoded.
    PlaySound(movie).Pause();
    movie.Play();
    PlayFor(8);
    Advance(3.0);
    for (int32_t step = 0; step < 4; ++step)
        Advance(0.1);
    const std::vector<int32_t> frames = TakeShownFrames(16);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(std::ranges::is_sorted(frames));
    // The frames due during the stall were late when decoded, and dropped.
    std::vector<int32_t> steps(frames.size());
    std::adjacent_difference(frames.begin(), frames.end(), steps.begin());
    EXPECT_GE(*std::max_element(steps.begin() + 1, steps.end()), 4) << testing::PrintToString(frames);
    DestroyObject(&movie);
}

TEST_F(MovieStreams, WithoutLoopEndOnceTheSoundHandedToTheirClipIsHeard)
{
    // Half a second of sound, which the clip's queue holds whole.
    MovieDescription description = NumberedFrames(2, 4);
    description.audioChannels = 2;
    description.duration = "0.5";
    FakeDownload download(EncodeMovie(description));
    download.ShowAll();
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    PlaySound(movie);
    movie.Play();

    // The mix runs slower than the clock, so the pictures and the data are over before the sound is.
    AudioKit::System& mixer = *GetAudioManager()->GetSystem();
    for (int32_t step = 0; step < 20; ++step) {
        Advance(0.1);
        RenderSeconds(mixer, 0.02f);
    }
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(0, 1));
    EXPECT_TRUE(movie.IsPlaying());

    RenderSeconds(mixer, 1.0f);
    Advance(0.1);
    EXPECT_FALSE(movie.IsPlaying());
    DestroyObject(&movie);
}

TEST_F(MovieStreams, KeepDecodingSoundOfAnyChannelCountToTheEnd)
{
    // Whole sample frames of 3, 5, 6 or 7 channels never fill the sound buffer to the byte. Each movie also ends with a
    // frame pending while its last sound is short of a buffer.
    for (const int32_t channels : {2, 3, 5, 6, 7}) {
        FakeDownload download(EncodeMovie(WithSound(NumberedFrames(4), channels)));
        download.ShowAll();
        MovieTexture& movie = CreateMovieTextureFromDownload(download);
        ASSERT_TRUE(movie.IsLoaded()) << channels;
        EXPECT_EQ(movie.GetAudioClip()->GetChannelCount(), channels);
        PlaySound(movie);
        movie.Play();
        PlayFor(30);
        const std::vector<int32_t> frames = TakeShownFrames(16);
        EXPECT_FALSE(frames.empty()) << channels;
        EXPECT_TRUE(std::ranges::is_sorted(frames)) << channels;
        DestroyObject(&movie);
    }
}

} // namespace
} // namespace Vorna
