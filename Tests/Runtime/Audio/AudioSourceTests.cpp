/*
 * These tests play generated tones through audio sources and judge the result both by the sources'
 * own state and by what is rendered. Each tone has its own pitch, so one mix can show which
 * channels sound, and Left is compared with a small threshold for silence or a larger one for
 * sound. Frame moves a test forward by a stretch of time. Where a test must see what happens
 * before or without an ordinary update, it renders straight from the audio system instead.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Tests/Runtime/Audio/AudioFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using AudioSourceTest = AudioFixture;

TEST_F(AudioSourceTest, PlayResumesAPausedSourceAndRestartsAPlayingOne)
{
    AudioSource& source = MakeSource(&MakeToneClip(440, 3));
    source.Play();
    Frame(0.5f);
    source.Pause();
    const float pausedAt = source.GetTime();
    EXPECT_NEAR(pausedAt, 0.5f, 0.05f);
    EXPECT_LT(Left(Frame(0.3f), 440), 0.001f);
    source.Play();
    // The 0.3 s frame in between must not move the position. The time is compared with pausedAt
    // rather than 0.5 because the position after a frame is known only to within 0.05 s.
    EXPECT_FLOAT_EQ(source.GetTime(), pausedAt);
    Frame(0.2f);
    source.Play();
    // Had the second Play been ignored, the position would be near 0.7 s by now: 0.5 s before the
    // pause and 0.2 s after it.
    EXPECT_LT(source.GetTime(), 0.05f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, APlayStateAndAPositionAreRecordedAndPlayedBack)
{
    // Two folders are needed: TEMP leads to the first, which holds the instructions, and the
    // instructions name the second, where the log is written and read. The folders are declared
    // before the variable, so the variable is restored before they go.
    const TemporaryFolder temporary, output;
    const ScopedEnvironment temporaryVariable("TEMP", temporary.GetPath());
    const auto start = [&](std::string_view mode) {
        temporary.Write(kReproductionInstructionsName, output.GetPath() + "\n" + std::string(mode) + "\n");
        InitReproductionLog();
    };
    AudioSource& source = MakeSource(&MakeToneClip(440, 3));
    source.Play();
    Frame(0.5f);
    source.Pause();

    start("-recordInput");
    // Asking is what records: this query and the next write one log line each, so their order
    // fixes the order of the lines expected below.
    EXPECT_FALSE(source.IsPlaying());
    const float position = source.GetTime();
    // The log is still open here, so it is flushed before the test reads the file.
    FlushReproductionLog();
    EXPECT_EQ(output.Read("Reproduction.log"), "Version 5Audio_IsPlaying 0\nAudio_Position " +
                                                   std::to_string(QuantizeReproductionValue(position)) + " \n");
    CloseReproductionLog();

    // Both values differ from the live source, which is still paused near 0.5 s, so right answers
    // can come only from the log. The position 2500 is read back as 2.5 s.
    output.Write("Reproduction.log", "Version 5Audio_IsPlaying 1\nAudio_Position 2500 \n");
    start("-reproduceInput");
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.GetTime(), 2.5f);
    {
        const LogCapture log;
        EXPECT_FALSE(source.IsPlaying()); // Nothing more is recorded: the live state.
        // The query that finds no recorded answer reports this with a single message.
        EXPECT_EQ(log.GetMessages().size(), 1u);
    }
    CloseReproductionLog();
}

TEST_F(AudioSourceTest, PlayAfterAPauseResumesTheOneShotsToo)
{
    AudioSource& source = MakeSource(&MakeToneClip(400, 3));
    source.Play();
    source.PlayOneShot(MakeToneClip(600, 3), 1);
    Frame(0.1f);
    source.Pause();
    // The pause has to silence the one-shot as well, and the single Play that follows has to bring
    // back both pitches.
    EXPECT_LT(Left(Frame(0.2f), 600), 0.001f);
    source.Play();
    const std::vector<float> mix = Frame(0.2f);
    EXPECT_GT(Left(mix, 400), 0.05f);
    EXPECT_GT(Left(mix, 600), 0.05f);
}

TEST_F(AudioSourceTest, TheGlobalPauseResumesOneShotsOfAPlayingSource)
{
    AudioSource& source = MakeSource(&MakeToneClip(400, 3));
    source.Play();
    source.PlayOneShot(MakeToneClip(600, 3), 1);
    audio.SetPause(true);
    EXPECT_LT(Left(Frame(0.2f), 600), 0.001f);
    // Unlike after a pause of the source itself, no Play follows: lifting the global pause must be
    // enough.
    audio.SetPause(false);
    EXPECT_GT(Left(Frame(0.2f), 600), 0.05f);
}

TEST_F(AudioSourceTest, AOneShotIsNeverHeardBeforeItsVolumeIsSet)
{
    AudioSource& source = MakeSource(nullptr);
    // A channel that started at full volume and was turned down by a later update would be heard
    // in the first render.
    source.PlayOneShot(MakeToneClip(600, 1), 0);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    // Rendered before any update.
    EXPECT_LT(Left(RenderSeconds(*audio.GetSystem(), 0.2f), 600), 0.001f);
}

TEST_F(AudioSourceTest, OneShotsEndAndLeaveTheSource)
{
    AudioSource& source = MakeSource(nullptr);
    source.PlayOneShot(MakeToneClip(600, 0.1f), 1);
    source.PlayOneShot(MakeToneClip(700, 1), 0.5f);
    // One-shots don't count as playing, although two of them are sounding.
    EXPECT_FALSE(source.IsPlaying());
    Frame(0.3f);
    Frame(0.05f);
    // After 0.35 s the 0.1 s clip is over, while the 1 s clip lasts through the next frame too,
    // which ends at 0.55 s.
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    const std::vector<float> mix = Frame(0.2f);
    EXPECT_LT(Left(mix, 600), 0.001f);
    EXPECT_GT(Left(mix, 700), 0.02f);
}

TEST_F(AudioSourceTest, AOneShotOfAClipWithoutSoundChangesNothing)
{
    AudioSource& source = MakeSource(nullptr);
    AudioClip& silent = MakeObject<AudioClip>();
    source.PlayOneShot(silent, 1);
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    source.SetAudioClip(&silent);
    source.Play();
    EXPECT_FALSE(source.GetChannel());
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, TwoDVolumeIsHeldBetweenTheLimitsWithTheMaximumWinning)
{
    struct Case {
        float volume, minVolume, maxVolume, heard;
    };
    // The minimum is applied first and the maximum last. In the third case 0.5 is raised to 0.8
    // and then cut to 0.4.
    constexpr Case kCases[] = {{0.1f, 0.3f, 1, 0.3f}, {0.5f, 0, 0.2f, 0.2f}, {0.5f, 0.8f, 0.4f, 0.4f}};
    // The expected volumes are ratios to this tone, which plays along at the default volume, so
    // the absolute level of the mix doesn't matter. Its 3 s outlast the three cases of 0.4 s each.
    AudioSource& reference = MakeSource(&MakeToneClip(300, 3));
    reference.Play();
    for (const Case& c : kCases) {
        AudioSource& source = MakeSource(&MakeToneClip(700, 3));
        source.SetVolume(c.volume);
        source.SetMinVolume(c.minVolume);
        source.SetMaxVolume(c.maxVolume);
        source.Play();
        Frame(0.1f);
        const std::vector<float> mix = Frame(0.3f);
        EXPECT_NEAR(Left(mix, 700) / Left(mix, 300), c.heard, 0.02f) << c.volume;
        // Without this the 700 tone would sound on into the next case and spoil its ratio.
        source.Stop();
    }
}

TEST_F(AudioSourceTest, VolumesAreClampedToZeroToOne)
{
    AudioSource& source = MakeSource(nullptr);
    source.SetVolume(2);
    source.SetMinVolume(-1);
    source.SetMaxVolume(5);
    EXPECT_EQ(source.GetVolume(), 1);
    EXPECT_EQ(source.GetMinVolume(), 0);
    EXPECT_EQ(source.GetMaxVolume(), 1);
}

TEST_F(AudioSourceTest, ARigidbodyOnAParentMovesTheUpdatesIntoTheFixedStep)
{
    GameObject& parent = MakeGameObject<Transform>("Cart");
    AttachComponent<Rigidbody>(parent);
    AudioSource& source = MakeSource(&MakeToneClip(440, 2));
    // The source has no Rigidbody of its own; the one on its parent decides.
    source.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    source.Play();
    source.SetVolume(0);
    // The tone is still heard although the volume is already 0: in this mode an ordinary frame
    // doesn't pass the volume on. Only FixedUpdate below does.
    EXPECT_GT(Left(Frame(0.2f), 440), 0.05f);
    EXPECT_EQ(source.GetVelocityUpdateMode(), AudioSource::VelocityUpdateMode::Fixed);
    audio.FixedUpdate();
    // This stretch is rendered and dropped, so what is left of the old volume doesn't enter the
    // measurement.
    RenderSeconds(*audio.GetSystem(), 0.05f);
    EXPECT_LT(Left(RenderSeconds(*audio.GetSystem(), 0.2f), 440), 0.001f);
}

TEST_F(AudioSourceTest, EveryChannelOfAMovingSourceGetsItsVelocity)
{
    audio.GetSystem()->Set3DSettings(1, 1, 1);
    AudioSource& source = MakeSource(&MakeToneClip(500, 3, true), {0, 0, 100});
    // Keeps the source loud in spite of its distance of 100.
    source.SetMinVolume(1);
    source.Play();
    source.PlayOneShot(MakeToneClip(700, 3, true), 1);
    Frame(0.1f);
    // Coming at a tenth of the speed of sound.
    constexpr float kSpeedOfSound = 343.3f;
    Transform& transform = *source.QueryComponent<Transform>();
    // In a frame of 0.1 s, a tenth of 343.3 units per second makes a step of about 3.43 units.
    transform.SetPosition(transform.GetPosition() - Vector3f(0, 0, 0.1f * kSpeedOfSound * 0.1f));
    const std::vector<float> mix = Frame(0.1f);
    // An approaching source is heard at its pitch divided by 1 - 0.1, so 500 becomes about 556 and
    // 700 about 778. The shifted pitch must clearly outweigh the old one, for the main channel and
    // for the one-shot.
    EXPECT_GT(Left(mix, 500 / 0.9f), 4 * Left(mix, 500));
    EXPECT_GT(Left(mix, 700 / 0.9f), 4 * Left(mix, 700));
}

TEST_F(AudioSourceTest, ANewClipStopsTheMainChannelButNotTheOneShots)
{
    AudioSource& source = MakeSource(&MakeToneClip(400, 3));
    source.Play();
    source.PlayOneShot(MakeToneClip(600, 3), 1);
    source.SetAudioClip(&MakeToneClip(800, 3));
    EXPECT_FALSE(source.GetChannel());
    const std::vector<float> mix = Frame(0.2f);
    EXPECT_LT(Left(mix, 400), 0.001f);
    EXPECT_GT(Left(mix, 600), 0.05f);
}

TEST_F(AudioSourceTest, AKeptSourcePlaysOnThroughALevelLoad)
{
    AudioSource& source = MakeSource(&MakeToneClip(400, 3));
    source.Play();
    // The internal mode leaves the channel playing; the ordinary Deactivate at the end stops it.
    source.GetGameObject().Deactivate(ActivationMode::Internal);
    EXPECT_TRUE(source.IsPlaying());
    source.GetGameObject().Activate(ActivationMode::Internal);
    EXPECT_GT(Left(Frame(0.2f), 400), 0.05f);
    source.GetGameObject().Deactivate();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlaysOnAwakeAfterTheFirstUpdate)
{
    GameObject& gameObject = MakeGameObject<Transform>("Sea");
    // The object is inactive while the clip and the loop are set, so that Activate finds a source
    // that is ready to play.
    gameObject.Deactivate();
    AudioSource& source = AttachComponent<AudioSource>(gameObject);
    source.SetAudioClip(&MakeToneClip(400, 3));
    source.SetLoop(true);
    gameObject.Activate();
    EXPECT_FALSE(source.IsPlaying());
    // Activate only schedules the start. The source begins to play when the delayed calls for this
    // point of the frame are run.
    GetDelayedCallManager().Update(DelayedCallMode::AfterUpdate);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, APlayedClipEndsAndTheSourceForgetsItsChannel)
{
    AudioSource& source = MakeSource(&MakeToneClip(400, 0.1f));
    source.Play();
    Frame(0.3f);
    Frame(0.05f);
    EXPECT_FALSE(source.IsPlaying());
    // The source must drop its channel by itself once the clip has run out; nobody calls Stop.
    EXPECT_FALSE(source.GetChannel());
}

} // namespace
} // namespace Vorna
