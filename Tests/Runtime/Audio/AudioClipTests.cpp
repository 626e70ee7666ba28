/*
 * Exercises AudioClip through the several ways it gets its sound: bytes in memory, a download
 * still arriving, a movie's queue, and stored data in an older layout. Where sound must be heard,
 * a test gives the clip to a source, advances time with Frame and measures one tone in the mix, so
 * small differences between decoding paths don't matter. Whether a clip is decompressed or
 * streamed depends on both the fourth argument of InitWithData and the size of the data, which is
 * why the lengths used here matter. The loading helpers imitate the engine's order: read the
 * fields first, then call OnAfterLoad.
 */
#include "Runtime/Audio/ClipCallbacks.h"
#include "Runtime/Audio/MovieAudioFeed.h"
#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Tests/Runtime/Audio/AudioFixture.h"
#include "Tools/DataBuilder/Field.h"

#include <thread>

#include <gmock/gmock.h>

namespace Vorna {

// Lets TransferRoot reach the clip's own Transfer. It stands outside the unnamed namespace because
// a specialization must be declared in a namespace that encloses the primary template.
template <> struct TransferTraits<AudioClip> {
    static void Transfer(AudioClip& clip, auto& reader) { clip.Transfer(reader); }
};

namespace {

using AudioKit::SoundFormat;
using AudioKit::SoundType;

class AudioClipTest : public AudioFixture {
protected:
    AudioClip& MakeOggClip(const std::vector<uint8_t>& ogg, bool decompressOnLoad)
    {
        AudioClip& clip = MakeObject<AudioClip>();
        clip.InitWithData(ogg.data(), ogg.size(), false, decompressOnLoad, false, SoundType::OggVorbis,
                          SoundFormat::Pcm16);
        return clip;
    }

    /// Padded with silence, of exactly `size` bytes.
    static std::vector<uint8_t> MakeWaveOfSize(size_t size)
    {
        // The header takes 44 bytes and each sample two, so an odd size comes out one byte short:
        // 179999 gives 89977 samples and 179998 bytes. A size below 44 would wrap around, as the
        // subtraction is unsigned.
        std::vector<int16_t> pcm((size - 44) / 2);
        return MakeWaveFile(pcm, kRate, 1);
    }

    // Writes the record to memory and reads it back into a new clip, using the type tree built
    // from that same record, so the reader meets the old field names and types rather than the
    // clip's current ones.
    static AudioClip& LoadStored(const Field& stored, bool isBigEndian = false)
    {
        std::vector<uint8_t> bytes;
        VectorCacher cacher(bytes);
        BlockCacheWriter writer(cacher);
        // The writer and the reader must agree on swapping: the flag given here is matched by
        // SwapBytes below. It stands for big-endian data on a little-endian host.
        stored.Write(writer, {.swapBytes = isBigEndian});
        writer.End();
        AudioClip& clip = MakeObject<AudioClip>();
        // Sized only after End, when the writer has finished with the bytes.
        const StreamRange range{.size = std::ssize(bytes)};
        SafeBinaryRead(stored.BuildTypeTree(), cacher, range,
                       isBigEndian ? TransferOptions::SwapBytes : TransferOptions::None)
            .TransferRoot(clip, "AudioClip");
        // TransferRoot only fills in the fields; the converted sound is checked after this call,
        // as in a normal load.
        clip.OnAfterLoad(LoadMode::FromDisk);
        return clip;
    }

    static Field OldClip(int32_t format, std::span<const uint8_t> samples, int32_t version = 1)
    {
        // The frequency is stored as m_Frequency in version 2 and as m_Freq otherwise. The byte
        // count comes directly before the untyped samples, and the order of the fields is the
        // order in which they are written.
        return Field::Record("Base", "AudioClip",
                             {{"m_Name", "old"},
                              {"m_Format", format},
                              {version == 2 ? "m_Frequency" : "m_Freq", int32_t(22050)},
                              {"m_Size", static_cast<uint32_t>(samples.size())},
                              Field::Typeless("audio data", samples),
                              {"m_DecompressOnLoad", true}},
                             version);
    }
};

TEST_F(AudioClipTest, SmallClipsAreOneSampleEvenWithoutDecompressOnLoad)
{
    // 179999 bytes is not a whole number of samples: the last byte is left over.
    for (const auto& [size, decompressed] : {std::pair{179999u, true}, std::pair{180000u, false}}) {
        const std::vector<uint8_t> wave = MakeWaveOfSize(size);
        ASSERT_EQ(wave.size(), size - (size % 2 == 1 ? 1 : 0));
        std::vector<uint8_t> data = wave;
        // For 179999 this appends one zero byte to the 179998 of the wave file, giving a trailing
        // half sample; for 180000 it changes nothing.
        data.resize(size);
        AudioClip& clip = MakeObject<AudioClip>();
        // Decompression is not asked for, so the size alone decides: below 180000 bytes the clip
        // is decompressed, from 180000 on it is streamed and already holds one stream instance.
        ASSERT_TRUE(
            clip.InitWithData(data.data(), data.size(), false, false, false, SoundType::Wav, SoundFormat::Pcm16));
        EXPECT_EQ(clip.IsDecompressed(), decompressed) << size;
        EXPECT_EQ(clip.GetStreamInstanceCount(), decompressed ? 0u : 1u) << size;
    }
}

TEST_F(AudioClipTest, AStreamedClipPlaysTwiceAtOnceAndReusesAnEndedInstance)
{
    // Above the 180000 bytes at which clips begin to stream when decompression isn't asked for.
    const std::vector<uint8_t> wave = MakeWaveOfSize(200000);
    AudioClip& clip = MakeObject<AudioClip>();
    clip.InitWithData(wave.data(), wave.size(), false, false, false, SoundType::Wav, SoundFormat::Pcm16);
    ASSERT_FALSE(clip.IsDecompressed());
    const AudioKit::Channel first = clip.CreateChannel();
    first.SetPaused(false);
    const AudioKit::Channel second = clip.CreateChannel();
    second.SetPaused(false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The first channel used the instance made on loading, and the second needed one more because
    // the first was still in use.
    EXPECT_EQ(clip.GetStreamInstanceCount(), 2u);

    first.Stop();
    const AudioKit::Channel third = clip.CreateChannel();
    // Stopping frees the first instance, so the third channel takes it over and even compares
    // equal to the old handle, while the count stays at two.
    EXPECT_EQ(third, first);
    EXPECT_EQ(clip.GetStreamInstanceCount(), 2u);
    bool playing = false;
    // The result code is what counts here, not the value written to playing: the reused handle
    // must be valid.
    EXPECT_EQ(third.IsPlaying(playing), AudioKit::Result::Ok);
}

TEST_F(AudioClipTest, StreamedAndDecompressedClipsSoundTheSame)
{
    // 2.5 seconds at 44100 Hz are 110250 samples, or 220544 bytes with the header, long enough to
    // be streamed when decompression is off.
    const std::vector<uint8_t> wave = MakeWaveFile(MakeTone(440, kRate, 1, 2.5f), kRate, 1);
    AudioClip& sample = MakeObject<AudioClip>();
    sample.InitWithData(wave.data(), wave.size(), false, true, false, SoundType::Wav, SoundFormat::Pcm16);
    AudioClip& stream = MakeObject<AudioClip>();
    stream.InitWithData(wave.data(), wave.size(), false, false, false, SoundType::Wav, SoundFormat::Pcm16);
    ASSERT_FALSE(stream.IsDecompressed());
    EXPECT_EQ(sample.GetSampleCount(), 110250u);
    EXPECT_EQ(stream.GetSampleCount(), 110250u);
    EXPECT_NEAR(stream.GetLengthSec(), 2.5f, 0.001f);
    EXPECT_EQ(stream.GetChannelCount(), 1);
    EXPECT_EQ(stream.GetFrequency(), kRate);

    AudioSource& source = MakeSource(&sample);
    source.Play();
    const std::vector<float> fromSample = Frame(0.5f);
    source.SetAudioClip(&stream);
    source.Play();
    const std::vector<float> fromStream = Frame(0.5f);
    EXPECT_NEAR(Left(fromStream, 440), Left(fromSample, 440), 0.005f);
    // Two silent mixes would also be equal, so the tone must be present as well.
    EXPECT_GT(Left(fromStream, 440), 0.1f);
}

TEST_F(AudioClipTest, ADownloadInPiecesSoundsLikeTheWholeFile)
{
    // Long enough for the header pages to lie in the first half.
    const std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(440, kRate, 1, 6), kRate, 1);
    FakeDownload download(ogg);
    // Arrive adds to what came before. Thirty bytes are enough to create the clip, which takes a
    // reference to the download, but not to play it.
    download.Arrive(30);
    AudioClip& clip = *CreateObject<AudioClip>(ObjectCreationMode::CreateRegistered, &download, nullptr);
    EXPECT_EQ(download.GetReferences(), 1);
    EXPECT_FALSE(clip.ReadyToPlay());

    download.Arrive(ogg.size() / 2);
    ASSERT_TRUE(clip.ReadyToPlay());
    // The first second has arrived by the time the source starts.
    download.Arrive(ogg.size() / 6);
    AudioSource& source = MakeSource(&clip);
    source.Play();
    std::vector<float> heard;
    for (int i = 0; i < 8; ++i) {
        // Each step adds a sixteenth of six seconds, about 0.375 seconds of sound, for 0.1 seconds
        // played, so the data stays ahead of the playback.
        download.Arrive(ogg.size() / 16);
        const std::vector<float> piece = Frame(0.1f);
        // The eight pieces join into one continuous mix of 0.8 seconds, the same length as the mix
        // of the whole file below.
        heard.insert(heard.end(), piece.begin(), piece.end());
    }
    AudioClip& whole = MakeOggClip(ogg, true);
    // The source moves to the other clip before the downloaded one is destroyed. The reference
    // held by that clip must then be gone.
    source.SetAudioClip(&whole);
    source.Play();
    const std::vector<float> fromWhole = Frame(0.8f);
    EXPECT_NEAR(Left(heard, 440), Left(fromWhole, 440), 0.01f);
    DestroyObject(&clip);
    EXPECT_EQ(download.GetReferences(), 0);
}

TEST_F(AudioClipTest, ADownloadReadsTheEndOnlyOnceItIsDone)
{
    const std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(440, kRate, 1, 0.1f), kRate, 1);
    FakeDownload download(ogg);
    const AudioKit::FileCallbacks file = GetDownloadFileCallbacks();
    uint32_t size = 0;
    void *handle = nullptr, *reader = nullptr;
    // Nothing has arrived yet, so the caller is told to try again, whereas a missing download is
    // an error.
    EXPECT_EQ(file.open(&download, 0, &size, &handle, &reader), AudioKit::Result::NotReady);
    EXPECT_EQ(file.open(nullptr, 0, &size, &handle, &reader), AudioKit::Result::InvalidParameter);

    download.Arrive(ogg.size() / 2);
    ASSERT_EQ(file.open(&download, 0, &size, &handle, &reader), AudioKit::Result::Ok);
    // The size is estimated from the progress, and truncated.
    EXPECT_NEAR(double(size), double(ogg.size()), 1.0);
    std::vector<uint8_t> buffer(ogg.size());
    uint32_t read = 0;
    // Asking for more than has arrived still copies what there is and moves the position on;
    // NotReady means that the rest may follow. The next read therefore returns just the second
    // half, and ends the file because the download is complete.
    EXPECT_EQ(file.read(handle, buffer.data(), uint32_t(ogg.size()), &read, reader), AudioKit::Result::NotReady);
    EXPECT_EQ(read, ogg.size() / 2);
    download.Arrive(ogg.size());
    EXPECT_EQ(file.read(handle, buffer.data(), uint32_t(ogg.size()), &read, reader), AudioKit::Result::FileEndOfFile);
    EXPECT_EQ(read, ogg.size() - ogg.size() / 2);
    EXPECT_EQ(file.seek(handle, size + 1, reader), AudioKit::Result::FileCouldNotSeek);
    EXPECT_EQ(file.seek(handle, 0, reader), AudioKit::Result::Ok);
    EXPECT_EQ(file.close(handle, reader), AudioKit::Result::Ok);
}

TEST_F(AudioClipTest, TheMovieQueueHoldsAtMost0xFFFFBytes)
{
    AudioClip& clip = MakeObject<AudioClip>();
    const std::vector<uint8_t> block(65000, 7);
    ASSERT_TRUE(clip.QueueAudioData(block.data(), block.size()));
    // 65000 + 600 is over 65535, so the block is refused as a whole. Nothing of it may stay
    // behind, or the 535 bytes that fill the queue exactly would not fit.
    EXPECT_FALSE(clip.QueueAudioData(block.data(), 600));
    EXPECT_TRUE(clip.QueueAudioData(block.data(), 535));
    std::vector<uint8_t> out(65535);
    // One byte more than is queued: the read must fail without taking anything, since the next one
    // expects all 65535 bytes.
    EXPECT_FALSE(clip.ReadQueuedAudio(out.data(), 65536));
    EXPECT_TRUE(clip.ReadQueuedAudio(out.data(), 65535));
    clip.QueueAudioData(block.data(), 10);
    clip.ClearQueue();
    // The ten bytes were dropped by ClearQueue, and an empty queue can't serve even one.
    EXPECT_FALSE(clip.ReadQueuedAudio(out.data(), 1));
}

/// A movie of known sound that a test feeds.
class FakeMovie final : public MovieAudioFeed {
public:
    int GetAudioFrequency() const override { return 22050; }
    int GetAudioChannelCount() const override { return 2; }
    double GetMovieDuration() const override { return 2.0; }
    void SetAudioChannel(AudioKit::Channel given) override { channel = given; }
    void DetachAudioClip() override { detached = true; }

    AudioKit::Channel channel;
    bool detached = false;
};

TEST_F(AudioClipTest, AMovieClipPlaysWhatTheMovieQueues)
{
    FakeMovie movie;
    AudioClip& clip = *CreateObject<AudioClip>(ObjectCreationMode::CreateRegistered, nullptr, &movie);
    EXPECT_TRUE(clip.ReadyToPlay());
    EXPECT_EQ(clip.GetFrequency(), 22050);
    EXPECT_EQ(clip.GetChannelCount(), 2);
    // Both channels are counted here: 22050 Hz * 2 channels * 2 seconds = 88200. Clips made from
    // stereo wave data count a pair of samples once.
    EXPECT_EQ(clip.GetSampleCount(), 22050u * 2 * 2);
    EXPECT_FLOAT_EQ(clip.GetLengthSec(), 2.0f);

    AudioSource& source = MakeSource(&clip);
    source.Play();
    EXPECT_EQ(movie.channel, source.GetChannel());
    const std::vector<int16_t> tone = MakeTone(441, 22050, 2, 0.5f);
    // Positions count 16-bit values but the queue takes bytes, hence the factor of two. Half a
    // second of stereo is 22050 values or 44100 bytes, which fits the queue. An even step keeps
    // left and right paired.
    for (size_t done = 0; done < tone.size(); done += 8192)
        clip.QueueAudioData(tone.data() + done, std::min<size_t>(8192, tone.size() - done) * 2);
    // Mixed but not measured. Together with the next 0.2 seconds it uses 0.3 of the 0.5 seconds
    // queued, so the queue doesn't run dry.
    Frame(0.1f);
    EXPECT_GT(Left(Frame(0.2f), 441), 0.05f);
    DestroyObject(&clip);
    EXPECT_TRUE(movie.detached);
}

TEST_F(AudioClipTest, AnEmptyClipMakesNothingAndSaysNothing)
{
    AudioClip& clip = MakeObject<AudioClip>();
    // Having no data is a normal state and must not be logged, unlike data that can't be decoded,
    // which gives exactly one message below.
    EXPECT_FALSE(clip.CreateSound());
    EXPECT_FALSE(clip.ReadyToPlay());
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());

    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(clip.InitWithData(junk, sizeof junk, false, true, false, SoundType::Wav, SoundFormat::Pcm16));
    EXPECT_THAT(log.Take(), testing::ElementsAre(testing::HasSubstr("Error loading audio data into FMOD")));
}

TEST_F(AudioClipTest, OldRawClipsBecomeWaveFilesThatDescribeTheirSamples)
{
    struct Case {
        int32_t format, channels, bits;
        bool is3D;
    };
    // The old format number implies everything else: 1 and 2 are mono with 8 and 16 bits, 3 and 4
    // the same in stereo. Mono clips become 3D, stereo clips 2D.
    for (const Case& c : {Case{2, 1, 16, true}, Case{4, 2, 16, false}, Case{1, 1, 8, true}, Case{3, 2, 8, false}}) {
        // 2205 sample frames in each case: 16-bit stereo takes 2205 * 2 * 16 / 8 = 8820 bytes,
        // 8-bit mono just 2205, an odd size to which no padding byte may be added.
        const std::vector<uint8_t> samples(2205 * c.channels * c.bits / 8, 0x80);
        AudioClip& clip = LoadStored(OldClip(c.format, samples));
        EXPECT_EQ(clip.GetType(), SoundType::Wav) << c.format;
        EXPECT_EQ(clip.Is3D(), c.is3D) << c.format;
        EXPECT_EQ(clip.GetChannelCount(), c.channels) << c.format;
        EXPECT_EQ(clip.GetBitsPerSample(), c.bits) << c.format;
        EXPECT_EQ(clip.GetFrequency(), 22050) << c.format;
        // A tenth of a second, whatever the sample size.
        EXPECT_EQ(clip.GetSampleCount(), 2205u) << c.format;
        ASSERT_EQ(clip.GetAudioData().size(), 44 + samples.size());
        // In a wave header with the plain 16-byte format chunk, the bits per sample begin at
        // offset 34, low byte first.
        EXPECT_EQ(clip.GetAudioData()[34], c.bits) << c.format;
    }
}

TEST_F(AudioClipTest, OldClipsReadTheirFrequencyByVersionAndSwapTheirSamples)
{
    const uint8_t samples[] = {0x12, 0x34, 0x56, 0x78};
    // Format 2 has 16-bit samples, so each pair of bytes is exchanged: 12 34 becomes 34 12. The
    // untyped field itself has no element size to swap by, so the format has to supply it.
    AudioClip& swapped = LoadStored(OldClip(2, samples, 2), true);
    EXPECT_EQ(swapped.GetFrequency(), 22050);
    ASSERT_EQ(swapped.GetAudioData().size(), 48u);
    EXPECT_THAT(std::vector(swapped.GetAudioData().begin() + 44, swapped.GetAudioData().end()),
                testing::ElementsAre(0x34, 0x12, 0x78, 0x56));

    const std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(440, 22050, 1, 0.1f), 22050, 1);
    // Format 5 holds a complete Ogg Vorbis file, which is kept as such and gets no wave header.
    AudioClip& vorbis = LoadStored(OldClip(5, ogg));
    EXPECT_EQ(vorbis.GetType(), SoundType::OggVorbis);
    EXPECT_EQ(vorbis.GetChannelCount(), 1);
    EXPECT_TRUE(vorbis.ReadyToPlay());
}

TEST_F(AudioClipTest, MakesItsSoundOnTheLoaderThread)
{
    const std::vector<uint8_t> wave = MakeWaveFile(MakeTone(440, kRate, 1, 0.5f), kRate, 1);
    // Created unregistered, since it is filled on another thread; it gets its instance ID at the
    // end, on the main thread.
    AudioClip& clip = *CreateObject<AudioClip>(ObjectCreationMode::CreateUnregistered);
    AudioSource& source = MakeSource(&MakeToneClip(600));
    source.Play();
    const std::vector<uint8_t> data = wave;
    // Everything is captured by reference, so the clip and the data must live until the join.
    // Meanwhile the main thread keeps updating and mixing another clip, so both threads use the
    // sound system at once.
    std::thread loader([&] {
        clip.InitWithData(data.data(), data.size(), false, true, false, SoundType::Wav, SoundFormat::Pcm16);
        clip.OnAfterThreadedLoad();
    });
    for (int i = 0; i < 5; ++i)
        Frame(0.02f);
    loader.join();
    // The order matters: OnAfterThreadedLoad on the loader, then the join, then OnAfterLoad, whose
    // Threaded flag tells it that the first step was done.
    clip.OnAfterLoad(LoadMode::FromDisk | LoadMode::Threaded);
    AssignNewInstanceID(clip);
    EXPECT_TRUE(clip.ReadyToPlay());
    EXPECT_EQ(clip.GetSampleCount(), uint32_t(kRate / 2));
}

} // namespace
} // namespace Vorna
