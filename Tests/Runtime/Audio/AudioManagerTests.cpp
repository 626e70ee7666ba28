/*
 * Checks what the audio manager does to sources as a whole: rolloff, master volume, pausing,
 * updating and the listener's pose. Each source plays a tone of its own frequency, so one mix
 * shows how loud each of them is. Tests often drop the first Frame and measure a later one. The
 * rolloff formula is also tested alone, without an engine.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Tests/Runtime/Audio/AudioFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using AudioManagerTest = AudioFixture;

TEST_F(AudioManagerTest, StartsOnTheSilentOutputWithoutADeviceAndLogsNothing)
{
    ASSERT_NE(audio.GetSystem(), nullptr);
    // Starts at -1 so that a call that writes nothing can't pass for zero drivers.
    int32_t drivers = -1;
    audio.GetSystem()->GetDriverCount(drivers);
    EXPECT_EQ(drivers, 0);
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
    EXPECT_EQ(audio.GetLastErrorCode(), AudioKit::Result::Ok);
}

TEST(RolloffGain, FollowsTheDistanceBetweenTheVolumeLimits)
{
    struct Case {
        float distance, volume, minVolume, maxVolume, rolloff, gain;
    };
    // The gain is volume / d with d = (distance - 1) * rolloff + 1, held to the maximum first and
    // then to the minimum. At distance 1000 and rolloff 1, d is 1000 and 0.001 is raised to 0.2.
    constexpr Case kCases[] = {
        {1, 1, 0, 1, 0.1f, 1},     // at one unit nothing is lost
        {11, 1, 0, 1, 0.1f, 0.5f}, // d = 10 * 0.1 + 1
        {11, 0.5f, 0, 1, 0.1f, 0.25f},
        {50, 0.7f, 0, 1, 0, 0.7f},   // no rolloff: the volume
        {50, 1, 0, 0.6f, 0, 0.6f},   // held at the maximum
        {1000, 1, 0.2f, 1, 1, 0.2f}, // and at the minimum
        {1, 1, 0.8f, 0.3f, 1, 0.8f}, // a minimum above the maximum wins
        {0, 1, 0, 1, 2, 1},          // d = -1: no rolloff at all
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(ComputeRolloffGain(c.distance, c.volume, c.minVolume, c.maxVolume, c.rolloff), c.gain)
            << c.distance << " " << c.rolloff;
}

TEST_F(AudioManagerTest, ThreeDSourcesFadeWithTheRolloffCallback)
{
    AudioClip& near = MakeToneClip(500, 2, true);
    AudioClip& far = MakeToneClip(700, 2, true);
    // At one unit nothing is lost, so the 500 Hz tone serves as the measure for the 700 Hz one.
    MakeSource(&near, {0, 0, 1}).Play();
    AudioSource& farSource = MakeSource(&far, {0, 0, 11});
    farSource.SetRolloffFactor(0.1f);
    farSource.Play();
    MakeSource(&far, {0, 0, 1000}).Play();
    Frame();
    const std::vector<float> mix = Frame(0.5f);
    // The far source is heard twice: at half gain from 11 units, and at its 3D clamp from 1000.
    const float at1000 = ComputeRolloffGain(1000, 1, 0, 1, 0.1f);
    // 1 / (999 * 0.1 + 1) is about 0.01, so the expected ratio is about 0.51.
    EXPECT_NEAR(Left(mix, 700) / Left(mix, 500), 0.5f + at1000, 0.02f);
}

TEST_F(AudioManagerTest, ListenerVolumeZeroSparesOnlyIgnoreListenerVolume)
{
    AudioSource& spared = MakeSource(&MakeToneClip(600));
    spared.SetIgnoreListenerVolume(true);
    spared.Play();
    MakeSource(&MakeToneClip(400)).Play();
    // Set after both sources have started, so it must reach channels that already play.
    audio.SetVolume(0);
    EXPECT_EQ(audio.GetVolume(), 0);
    const std::vector<float> mix = Frame(0.3f);
    EXPECT_LT(Left(mix, 400), 0.001f);
    EXPECT_GT(Left(mix, 600), 0.05f);
}

TEST_F(AudioManagerTest, PauseResumesOnlyWhatPlayed)
{
    AudioSource& playing = MakeSource(&MakeToneClip(400));
    AudioSource& paused = MakeSource(&MakeToneClip(600));
    AudioSource& stopped = MakeSource(&MakeToneClip(800));
    playing.Play();
    paused.Play();
    // Paused by its own call, so lifting the global pause must not start it again; the same holds
    // for the stopped source.
    paused.Pause();
    stopped.Play();
    stopped.Stop();
    audio.SetPause(true);
    EXPECT_TRUE(audio.GetPause());
    EXPECT_LT(Left(Frame(0.2f), 400), 0.001f);

    audio.SetPause(false);
    const std::vector<float> mix = Frame(0.2f);
    EXPECT_GT(Left(mix, 400), 0.05f);
    EXPECT_LT(Left(mix, 600), 0.001f);
    EXPECT_LT(Left(mix, 800), 0.001f);
    EXPECT_TRUE(playing.IsPlaying());
    EXPECT_FALSE(paused.IsPlaying());
}

TEST_F(AudioManagerTest, TheAudioManagerAloneUpdatesSourcesAndListeners)
{
    AudioSource& source = MakeSource(&MakeToneClip(400));
    AudioListener& listener = AttachComponent<AudioListener>(source.GetGameObject());
    source.Play();
    GetBehaviourManager().Update();
    // The update mode serves as a trace: it stays Undecided until the component's update has run.
    // The general behaviour update must leave it alone, or components would be updated twice a
    // frame.
    EXPECT_EQ(source.GetVelocityUpdateMode(), AudioSource::VelocityUpdateMode::Undecided);
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::VelocityUpdateMode::Undecided);
    audio.Update();
    EXPECT_EQ(source.GetVelocityUpdateMode(), AudioSource::VelocityUpdateMode::Dynamic);
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::VelocityUpdateMode::Dynamic);
}

TEST_F(AudioManagerTest, TheListenerHearsFromItsPlaceAndOrientation)
{
    GameObject& head = MakeGameObject<Transform>("Head");
    AttachComponent<AudioListener>(head);
    // Turned to face +x: a source at +z is on its left.
    head.QueryComponent<Transform>()->SetRotation(EulerDegreesToQuaternion({0, 90, 0}));
    AudioSource& source = MakeSource(&MakeToneClip(500, 2, true), {0, 0, 3});
    source.Play();
    Frame();
    const std::vector<float> mix = Frame(0.3f);
    // Comparing the two sides, rather than testing a level, keeps the check independent of the
    // loss over three units.
    EXPECT_GT(Left(mix, 500), 2 * Right(mix, 500));
}

} // namespace
} // namespace Vorna
