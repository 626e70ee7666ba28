/*
 * These tests drive the sound kit without a sound card: a system renders its mix into memory and
 * the checks measure how strong a chosen tone is in the left and right outputs. Time passes for
 * the channels as a test renders, so the lengths of successive renders decide which part of a
 * sound is heard and when it ends. Sounds come from generated wave or Ogg data or from callbacks
 * that write the samples. Those callbacks are plain functions, so tests steer them through
 * globals, which need setting before use. The lost-device case needs a real output and runs in a
 * separate process.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/SoundDecoder.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tests/Support/SoundConfig.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

#include <gtest/gtest.h>

namespace Vorna::AudioKit {
namespace {

constexpr int32_t kRate = 44100;

/// A rendered system and the sounds a test plays on it.
class AudioKitTest : public testing::Test {
protected:
    // The byte count travels in `info.length`, since the pointer alone carries no size. The caller
    // owns the bytes, and the tests here keep them until their last render. A failed creation is
    // recorded but doesn't stop the test, which goes on with the handle as it is.
    Sound MakeSample(const std::vector<uint8_t>& file, uint32_t mode)
    {
        CreateSoundInfo info;
        info.length = static_cast<uint32_t>(file.size());
        Sound sound;
        EXPECT_EQ(system->CreateSound(file.data(), kOpenMemory | mode, &info, sound), Result::Ok);
        return sound;
    }

    // The wave file goes into `files` first, so that the pointer given to the system outlives this
    // call.
    Sound MakeTone(float frequency, uint32_t mode = k2D, float seconds = 1.0f, int32_t channels = 1)
    {
        files.push_back(MakeWaveFile(Vorna::MakeTone(frequency, kRate, channels, seconds), kRate, channels));
        return MakeSample(files.back(), mode);
    }

    // Starts the sound at once, as the third argument asks for no pause. Tests that need a refusal
    // or a paused start call `PlaySound` themselves.
    Channel Play(Sound sound)
    {
        Channel channel;
        EXPECT_EQ(system->PlaySound(kFreeChannel, sound, false, channel), Result::Ok);
        return channel;
    }

    // The mix holds two interleaved channels, left at index 0 and right at index 1.
    float Left(const std::vector<float>& mix, float frequency) { return ToneAmplitude(mix, 0, 2, frequency, kRate); }
    float Right(const std::vector<float>& mix, float frequency) { return ToneAmplitude(mix, 1, 2, frequency, kRate); }

    std::unique_ptr<System> system = MakeRenderedSystem();
    // Growing the outer vector moves the inner ones, which keeps their heap buffers in place, so
    // pointers to earlier files stay valid.
    std::vector<std::vector<uint8_t>> files;
};

TEST_F(AudioKitTest, PlaysA2DSoundInTheMiddleAtItsVolume)
{
    const Channel channel = Play(MakeTone(440));
    EXPECT_EQ(channel.SetVolume(0.5f), Result::Ok);
    const std::vector<float> mix = RenderSeconds(*system, 0.5f);
    EXPECT_NEAR(Left(mix, 440), Right(mix, 440), 0.01f);
    EXPECT_GT(Left(mix, 440), 0.05f);
    // Energy an octave up would mean distortion or a wrong playback rate.
    EXPECT_LT(Left(mix, 880), 0.01f);

    EXPECT_EQ(channel.SetVolume(0.25f), Result::Ok);
    // The two half-second renders use up the one-second tone exactly, so a longer render would
    // measure silence at its end. The expected ratio is 0.25 / 0.5 = 0.5.
    const std::vector<float> quieter = RenderSeconds(*system, 0.5f);
    EXPECT_NEAR(Left(quieter, 440) / Left(mix, 440), 0.5f, 0.02f);
}

TEST_F(AudioKitTest, PlacesA3DSoundOnTheSideOfALeftHandedListener)
{
    // Facing +x with +y up, a left-handed listener has +z on its left.
    ASSERT_EQ(system->Set3DListenerAttributes(0, Vector3f::kZero, Vector3f::kZero, {1, 0, 0}, {0, 1, 0}), Result::Ok);
    // Two pitches let a single mix show where each sound went.
    const Channel left = Play(MakeTone(500, k3D));
    const Channel right = Play(MakeTone(700, k3D));
    left.Set3DAttributes({0, 0, 2}, Vector3f::kZero);
    right.Set3DAttributes({0, 0, -2}, Vector3f::kZero);
    const std::vector<float> mix = RenderSeconds(*system, 0.5f);
    EXPECT_GT(Left(mix, 500), 2 * Right(mix, 500));
    EXPECT_GT(Right(mix, 700), 2 * Left(mix, 700));
}

TEST_F(AudioKitTest, A2DSoundIgnoresItsPosition)
{
    const Channel channel = Play(MakeTone(440));
    channel.Set3DAttributes({5, 0, 0}, Vector3f::kZero);
    const std::vector<float> mix = RenderSeconds(*system, 0.5f);
    EXPECT_NEAR(Left(mix, 440), Right(mix, 440), 0.01f);
}

// The rolloff callback has no argument for test data, so its answer lives in a global. Ignoring
// the distance makes the gain a known factor instead of one that depends on the position.
float gRolloffGain = 1;
float ReturnRolloffGain(Channel, float)
{
    return gRolloffGain;
}

TEST_F(AudioKitTest, GainIsChannelTimesGroupTimesRolloff)
{
    ASSERT_EQ(system->Set3DRolloffCallback(ReturnRolloffGain), Result::Ok);
    ChannelGroup group;
    ASSERT_EQ(system->CreateChannelGroup("ignore", group), Result::Ok);
    // The renders add up to 0.5 + 0.1 + 0.5 = 1.1 seconds, more than the default one-second tone
    // would last.
    const Channel channel = Play(MakeTone(440, k3D, 2));
    channel.Set3DAttributes({0, 0, 1}, Vector3f::kZero);
    gRolloffGain = 1;
    // An `Update` follows each change of the callback's answer and comes before the render that
    // measures it.
    system->Update();
    const float full = Left(RenderSeconds(*system, 0.5f), 440);

    channel.SetVolume(0.5f);
    gRolloffGain = 0.5f;
    channel.SetChannelGroup(group);
    group.SetVolume(0.5f);
    system->Update();
    // Gain changes glide in over the first moments.
    RenderSeconds(*system, 0.1f);
    // Three halves multiply: channel 0.5 * group 0.5 * rolloff 0.5 = 0.125 of the full level.
    EXPECT_NEAR(Left(RenderSeconds(*system, 0.5f), 440) / full, 0.125f, 0.01f);
}

TEST_F(AudioKitTest, AGroupAtZeroSilencesOnlyItsChannels)
{
    // The 400 Hz channel stays in the master group and the 600 Hz one leaves it. With master at
    // zero the second must still sound, so the volume of master doesn't carry over to channels of
    // another group.
    ChannelGroup master, ignore;
    system->GetMasterChannelGroup(master);
    system->CreateChannelGroup("ignore", ignore);
    Play(MakeTone(400));
    Play(MakeTone(600)).SetChannelGroup(ignore);
    master.SetVolume(0);
    const std::vector<float> mix = RenderSeconds(*system, 0.5f);
    EXPECT_LT(Left(mix, 400), 0.001f);
    EXPECT_GT(Left(mix, 600), 0.05f);
}

TEST_F(AudioKitTest, DopplerRaisesTheToneOfAnApproachingSound)
{
    system->Set3DSettings(1, 1, 1);
    const Channel channel = Play(MakeTone(500, k3D, 2));
    // Straight ahead, coming at a tenth of the speed of sound.
    constexpr float kSpeedOfSound = 343.3f;
    channel.Set3DAttributes({0, 0, 10}, {0, 0, -0.1f * kSpeedOfSound});
    const std::vector<float> mix = RenderSeconds(*system, 0.5f);
    // A source approaching at a tenth of the speed of sound is heard at f / (1 - 0.1), here 500 /
    // 0.9, about 555.6 Hz.
    const float shifted = 500 / 0.9f;
    EXPECT_GT(Left(mix, shifted), 4 * Left(mix, 500));
}

TEST_F(AudioKitTest, APausedChannelIsSilentAndResumes)
{
    const Channel channel = Play(MakeTone(440, k2D, 2));
    RenderSeconds(*system, 0.2f);
    ASSERT_EQ(channel.SetPaused(true), Result::Ok);
    // The position is read after pausing and again after 0.3 seconds of rendering. Equal values
    // show that a pause stops the clock as well as the sound.
    uint32_t position = 0;
    channel.GetPosition(position, TimeUnit::Milliseconds);
    EXPECT_LT(Left(RenderSeconds(*system, 0.3f), 440), 0.001f);
    uint32_t after = 0;
    channel.GetPosition(after, TimeUnit::Milliseconds);
    EXPECT_EQ(after, position);
    channel.SetPaused(false);
    EXPECT_GT(Left(RenderSeconds(*system, 0.3f), 440), 0.05f);
}

TEST_F(AudioKitTest, AnEndedChannelAndAReleasedSoundAnswerInvalidHandle)
{
    const Sound sound = MakeTone(440, k2D, 0.1f);
    const Channel channel = Play(sound);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(playing), Result::Ok);
    EXPECT_TRUE(playing);
    // Rendering 0.2 seconds passes the end of the 0.1-second tone. `IsPlaying` then reports the
    // dead handle and also writes false, so callers that look only at the flag get the right
    // answer.
    RenderSeconds(*system, 0.2f);
    EXPECT_EQ(channel.IsPlaying(playing), Result::InvalidHandle);
    EXPECT_FALSE(playing);

    // The ended channel's handle comes back when asked for again.
    Channel reused = channel;
    // `reused` goes in with the old handle, which tells the system which channel to take. Starting
    // paused keeps the channel from reaching its end before the release below.
    ASSERT_EQ(system->PlaySound(kReuseChannel, sound, true, reused), Result::Ok);
    EXPECT_EQ(reused, channel);
    EXPECT_EQ(reused.IsPlaying(playing), Result::Ok);

    // Releasing a sound also ends the channel that holds it, even a paused one. Later calls on the
    // stale handle, a second release included, are answered with an error.
    EXPECT_EQ(sound.Release(), Result::Ok);
    EXPECT_EQ(reused.IsPlaying(playing), Result::InvalidHandle);
    float frequency = 0;
    EXPECT_EQ(sound.GetDefaults(frequency), Result::InvalidHandle);
    EXPECT_EQ(sound.Release(), Result::InvalidHandle);
}

TEST_F(AudioKitTest, HasAHundredVoices)
{
    const Sound sound = MakeTone(440);
    // Nothing is rendered between the calls, so no voice ends and frees its place. `Play` checks
    // that each of the hundred succeeds, and the next request must fail.
    for (int i = 0; i < 100; ++i)
        Play(sound);
    Channel channel;
    EXPECT_NE(system->PlaySound(kFreeChannel, sound, true, channel), Result::Ok);
}

TEST_F(AudioKitTest, ANegativeFrequencyStopsTheSoundWithoutAnError)
{
    const Channel channel = Play(MakeTone(440));
    // The call is accepted and the tone goes silent, yet the channel isn't ended: its handle still
    // answers `Ok` below.
    EXPECT_EQ(channel.SetFrequency(-44100), Result::Ok);
    EXPECT_LT(Left(RenderSeconds(*system, 0.3f), 440), 0.01f);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(playing), Result::Ok);
}

TEST_F(AudioKitTest, LoopingMakesASampleGoOn)
{
    // 0.1 seconds of 440 Hz is 44 whole cycles, so the loop joins without a jump in phase. The
    // render lasts five times the sample, which would be mostly silent without the loop.
    const Channel channel = Play(MakeTone(440, k2D, 0.1f));
    channel.SetMode(kLoopNormal);
    EXPECT_GT(Left(RenderSeconds(*system, 0.5f), 440), 0.05f);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(playing), Result::Ok);
}

TEST_F(AudioKitTest, StreamedAndDecompressedOggGiveTheSameSamples)
{
    const std::vector<uint8_t> ogg = EncodeOggVorbis(Vorna::MakeTone(440, kRate, 1, 1), kRate, 1);
    const Sound sample = MakeSample(ogg, k2D);
    const Sound stream = MakeSample(ogg, k2D | kCreateStream);
    uint32_t sampleLength = 0, streamLength = 0;
    sample.GetLength(sampleLength, TimeUnit::Samples);
    stream.GetLength(streamLength, TimeUnit::Samples);
    // Vorbis codes sound in blocks, so the exact count shows that padding at the end isn't
    // reported as length.
    EXPECT_EQ(sampleLength, 44100u);
    EXPECT_EQ(streamLength, sampleLength);

    Play(sample);
    const std::vector<float> fromSample = RenderSeconds(*system, 0.8f);
    // With the 0.8 seconds before, this passes the end of the one-second sample. Otherwise its
    // tail would mix into the stream's render.
    RenderSeconds(*system, 0.5f);
    Play(stream);
    const std::vector<float> fromStream = RenderSeconds(*system, 0.8f);
    ASSERT_EQ(fromSample.size(), fromStream.size());
    float largest = 0;
    // Both sounds start at the beginning of a render, so equal indexes mean equal moments. The
    // limit of 1e-4 is about three steps of 16-bit sound.
    for (size_t i = 0; i < fromSample.size(); ++i)
        largest = std::max(largest, std::abs(fromSample[i] - fromStream[i]));
    EXPECT_LT(largest, 1e-4f);
    EXPECT_GT(Left(fromStream, 440), 0.1f);
}

TEST_F(AudioKitTest, AStreamCountsThePositionItHasPlayed)
{
    const std::vector<uint8_t> ogg = EncodeOggVorbis(Vorna::MakeTone(440, kRate, 1, 2), kRate, 1);
    const Channel channel = Play(MakeSample(ogg, k2D | kCreateStream));
    RenderSeconds(*system, 0.25f);
    uint32_t position = 0;
    channel.GetPosition(position, TimeUnit::Samples);
    // Whole decode pieces lie queued ahead of what has been heard.
    EXPECT_NEAR(double(position), 0.25 * kRate, 1100);
}

/// An endless stereo 16-bit stream whose pieces the callback writes.
CreateSoundInfo UserStream(PcmReadCallback pcmRead)
{
    CreateSoundInfo info;
    info.length = ~0u;
    // Two channels of 16 bits make 4 bytes a frame, the figure `ServeTone` divides by.
    info.channelCount = 2;
    info.defaultFrequency = kRate;
    info.format = SoundFormat::Pcm16;
    info.decodeBufferSize = 4096;
    info.pcmRead = pcmRead;
    return info;
}

// Leaves the buffer untouched, so the stream has to cope without any sample from its first request
// on.
Result AnswerNotReady(Sound, void*, uint32_t)
{
    return Result::NotReady;
}

TEST_F(AudioKitTest, AStreamWaitingForDataKeepsPlaying)
{
    const CreateSoundInfo info = UserStream(AnswerNotReady);
    Sound sound;
    ASSERT_EQ(system->CreateSound(nullptr, kOpenUser | kCreateStream | k2D, &info, sound), Result::Ok);
    const Channel channel = Play(sound);
    RenderSeconds(*system, 0.3f);
    // Neither the render nor the update may take the lack of data for the end of the stream.
    system->Update();
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(playing), Result::Ok);
    EXPECT_TRUE(playing);
}

/// A stereo tone of 440 Hz at half scale, served while `gIsToneReady`, from where it last stopped.
bool gIsToneReady = false;
// Counts the frames handed out. It keeps the phase continuous across calls and gives the test the
// exact number of frames that could have been heard.
uint64_t gToneFrame = 0;

Result ServeTone(Sound, void* data, uint32_t length)
{
    if (!gIsToneReady)
        return Result::NotReady;
    auto* out = static_cast<int16_t*>(data);
    // `length` is in bytes, so a request of 4096 bytes yields 1024 frames. The same value goes to
    // both channels.
    for (uint32_t frame = 0; frame < length / 4; ++frame, ++gToneFrame) {
        const double phase = 2 * std::numbers::pi * 440 * double(gToneFrame) / kRate;
        out[2 * frame] = out[2 * frame + 1] = static_cast<int16_t>(16383 * std::sin(phase));
    }
    return Result::Ok;
}

TEST_F(AudioKitTest, AStreamThatRanDryPlaysWhatArrivesAfter)
{
    const CreateSoundInfo info = UserStream(ServeTone);
    Sound sound;
    // The tone isn't ready yet, so a request made during creation is refused and serves no frames.
    // The counter then starts from zero for the channel.
    ASSERT_EQ(system->CreateSound(nullptr, kOpenUser | kCreateStream | k2D, &info, sound), Result::Ok);
    gIsToneReady = true;
    gToneFrame = 0;
    const Channel channel = Play(sound);
    EXPECT_GT(Left(RenderSeconds(*system, 0.3f), 440), 0.4f);

    // What was queued ahead plays out, then silence.
    gIsToneReady = false;
    RenderSeconds(*system, 0.2f);
    EXPECT_LT(Left(RenderSeconds(*system, 0.3f), 440), 0.01f);
    uint32_t dryPosition = 0;
    channel.GetPosition(dryPosition, TimeUnit::Samples);
    // Equality shows two things: all frames served were heard, and the silence after them wasn't
    // counted as playback.
    EXPECT_EQ(dryPosition, gToneFrame);

    gIsToneReady = true;
    EXPECT_GT(Left(RenderSeconds(*system, 0.3f), 440), 0.4f);
    uint32_t position = 0;
    channel.GetPosition(position, TimeUnit::Samples);
    // The stream continues from where it ran dry, 0.3 * 44100 = 13230 frames further on. Time
    // spent dry doesn't add to the position.
    EXPECT_NEAR(double(position), dryPosition + 0.3 * kRate, 1100);
    // Leaves the global as creation expects it, should the test run again in this process.
    gIsToneReady = false;
}

TEST_F(AudioKitTest, ChannelsPlayOnAfterTheDeviceIsOpenedAgain)
{
    const Channel channel = Play(MakeTone(440, k2D, 2));
    RenderSeconds(*system, 0.1f);
    // A rendered system has no device to open, so the switch fails. The channel must survive even
    // that.
    ASSERT_EQ(system->SetDriver(0), Result::OutputFailed);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(playing), Result::Ok);
    EXPECT_GT(Left(RenderSeconds(*system, 0.3f), 440), 0.05f);
}

// Tells the waiting loop that the device callback has run.
int gDeviceChanges = 0;

Result MoveToTheDefaultDevice(System* system, int32_t, void*, void*)
{
    // The count goes up before the switch is tried, so a failed switch ends the wait too and shows
    // up in the checks after it.
    ++gDeviceChanges;
    return system->SetDriver(0);
}

/// Plays a looping sound on a device that is lost at once, and ends the process with 0 when the channel still plays,
/// unpaused, once the device callback has moved the kit to the next device; otherwise says why and ends with 1.
[[noreturn]] void PlayOnALostDevice()
{
    // `std::_Exit` skips destructors and exit handlers, so tearing down the kit can't hang or
    // change the exit code.
    auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::_Exit(1);
    };
    // A wave writer into a full disk loses its device at its first write, as an unplugged headset does. The sound
    // library reads its configuration at its first use in the process, which this is.
    WriteSoundConfig(std::getenv("XDG_CONFIG_HOME"), "/dev/full");
    std::unique_ptr<System> system;
    // The callback is in place before anything plays, as the device is lost at its first write.
    // The chain stops at the first call that fails.
    if (System::Create(system) != Result::Ok || system->Init(100, 0) != Result::Ok ||
        system->SetCallback(MoveToTheDefaultDevice) != Result::Ok)
        fail("The kit did not start on the wave writer");
    const std::vector<uint8_t> file = MakeWaveFile(Vorna::MakeTone(440, kRate, 1, 1), kRate, 1);
    CreateSoundInfo info;
    info.length = static_cast<uint32_t>(file.size());
    Sound sound;
    Channel channel;
    // The loop matters: the wait below can take ten seconds or more, and a one-second sound would
    // end by itself in that time.
    if (system->CreateSound(file.data(), kOpenMemory | k2D | kLoopNormal, &info, sound) != Result::Ok ||
        system->PlaySound(kFreeChannel, sound, false, channel) != Result::Ok)
        fail("The sound did not play");

    // The frame's update finds the device gone and calls the device callback.
    for (int32_t frame = 0; gDeviceChanges == 0 && frame < 10000; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (system->Update() != Result::Ok)
            fail("An update failed");
    }
    if (gDeviceChanges == 0)
        fail("The device was never lost");
    // Both flags start with the wrong answer, so a call that leaves its output untouched fails the
    // check.
    bool playing = false, paused = true;
    if (channel.IsPlaying(playing) != Result::Ok || !playing)
        fail("The channel no longer plays");
    if (channel.GetPaused(paused) != Result::Ok || paused)
        fail("The channel is paused");
    std::_Exit(0);
}

TEST(AudioKitDeathTest, ChannelsOfALostDeviceMoveToTheNextOne)
{
    // A process of its own, so that the sound library reads the configuration written for this case.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" style starts the test program afresh for this statement, so the globals and
    // the sound library begin unused. Success is exit code 0, whichever device the kit ends up on.
    EXPECT_EXIT(PlayOnALostDevice(), testing::ExitedWithCode(0), "");
}

TEST_F(AudioKitTest, RefusesEmptyOrCutOggData)
{
    const std::vector<uint8_t> ogg = EncodeOggVorbis(Vorna::MakeTone(440, kRate, 1, 1), kRate, 1);
    // Covers no data at all, a single byte, and a cut inside the first page, which takes 58 bytes
    // in a Vorbis stream.
    for (const size_t size : {size_t(0), size_t(1), size_t(40)}) {
        const std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(size));
        CreateSoundInfo info;
        info.length = static_cast<uint32_t>(cut.size());
        Sound sound;
        EXPECT_EQ(system->CreateSound(cut.data(), kOpenMemory | k2D, &info, sound), Result::BadFormat) << size;
    }
}

TEST(SoundDecoder, RefusesWaveChunksThatOverrunTheFile)
{
    std::vector<uint8_t> file = MakeWaveFile(Vorna::MakeTone(440, kRate, 1, 0.01f), kRate, 1);
    WaveLayout layout;
    ASSERT_TRUE(ParseWave(file, layout));
    // The plain header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the head of
    // the data chunk.
    EXPECT_EQ(layout.samples.size(), file.size() - 44);
    // Offset 40 holds the size of the data chunk. The file is 44 + 882 = 926 bytes, so the chunk
    // now claims 926 where 882 remain.
    const uint32_t tooLong = static_cast<uint32_t>(file.size());
    std::memcpy(file.data() + 40, &tooLong, 4);
    EXPECT_FALSE(ParseWave(file, layout));
    // 30 bytes end inside the format chunk, whose body runs from offset 20 to 36.
    file.resize(30);
    EXPECT_FALSE(ParseWave(file, layout));
}

TEST_F(AudioKitTest, Plays8BitWaveAsLoudAs16Bit)
{
    std::vector<uint8_t> file = MakeWaveFile(Vorna::MakeTone(440, kRate, 1, 0.5f), kRate, 1);
    std::vector<uint8_t> eightBit(file.begin(), file.begin() + 44);
    // Wave files store 8-bit samples unsigned around 128, and 16-bit ones signed with the low byte
    // first. The high byte is kept and shifted up: 16384 >> 8 = 64 becomes 192, and -16384 becomes
    // 64.
    for (size_t i = 44; i + 1 < file.size(); i += 2)
        eightBit.push_back(static_cast<uint8_t>((int16_t(file[i] | file[i + 1] << 8) >> 8) + 128));
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 more than the data. The
    // 22050 samples here give 22050 and 22086.
    const uint32_t dataSize = static_cast<uint32_t>(eightBit.size() - 44), riffSize = dataSize + 36;
    // One channel of one byte makes the byte rate equal to the sample rate. The copied header
    // describes 16-bit sound, so the rate, frame size, bit depth and both sizes need replacing.
    const uint32_t byteRate = kRate;
    const uint16_t blockAlign = 1, bits = 8;
    std::memcpy(eightBit.data() + 4, &riffSize, 4);
    std::memcpy(eightBit.data() + 28, &byteRate, 4);
    std::memcpy(eightBit.data() + 32, &blockAlign, 2);
    std::memcpy(eightBit.data() + 34, &bits, 2);
    std::memcpy(eightBit.data() + 40, &dataSize, 4);
    const Sound sound = MakeSample(eightBit, k2D);
    int32_t channels = 0, soundBits = 0;
    sound.GetFormat(channels, soundBits);
    EXPECT_EQ(soundBits, 8);
    Play(sound);
    const float eight = Left(RenderSeconds(*system, 0.4f), 440);
    // Together with the render above this is 0.6 seconds, past the end of the half-second sound,
    // so the two never overlap.
    RenderSeconds(*system, 0.2f);
    Play(MakeSample(file, k2D));
    EXPECT_NEAR(eight / Left(RenderSeconds(*system, 0.4f), 440), 1.0f, 0.02f);
}

} // namespace
} // namespace Vorna::AudioKit
