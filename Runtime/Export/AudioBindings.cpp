/*
 * Exposes clips, sources and the listener to scripts. Clips are read-only, while sources offer
 * playback calls and adjustable settings. The listener's volume and pause are static and live in
 * the audio manager, not in a listener component, so they apply across the player. The four helper
 * functions exist because there may be no audio manager.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/Frame/Members.h"

// AudioClip, AudioSource and AudioListener.

namespace Vorna {
namespace {

// Without a manager the answer is 1, full volume, so a script that multiplies by it still gets
// sensible numbers.
float GetListenerVolume()
{
    const AudioManager* manager = GetAudioManager();
    return manager ? manager->GetVolume() : 1.0f;
}

// Without a manager the value is dropped and not kept for later: setting 0.5 and reading it back
// then gives 1.
void SetListenerVolume(float volume)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetVolume(volume);
}

// The null test comes first and short-circuits, so no manager reads as not paused.
bool GetListenerPause()
{
    const AudioManager* manager = GetAudioManager();
    return manager && manager->GetPause();
}

// As with the volume, a pause set while there is no manager is not remembered.
void SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetPause(pause);
}

void BindAudio(ScriptApi& api)
{
    using VelocityUpdateMode = AudioListener::VelocityUpdateMode;
    // The engine's Undecided is shown to scripts as Auto, so search for both names when changing
    // this mode.
    api.Enum<VelocityUpdateMode>("AudioVelocityUpdateMode")
        .Values({
            {"Auto", VelocityUpdateMode::Undecided},
            {"Fixed", VelocityUpdateMode::Fixed},
            {"Dynamic", VelocityUpdateMode::Dynamic},
        });

    // There are no setters here, so scripts can inspect a clip through these members but not alter
    // it. The sample count is cast because scripts see it as a signed 32-bit number.
    api.Class("sealed class AudioClip : Object")
        .Members({
            Property<&AudioClip::GetLengthSec>("length"),
            Property<[](const AudioClip& self) { return static_cast<int32_t>(self.GetSampleCount()); }>("samples"),
            Property<&AudioClip::GetChannelCount>("channels"),
            Property<&AudioClip::GetFrequency>("frequency"),
            Property<&AudioClip::ReadyToPlay>("isReadyToPlay"),
        });

    // Position can be read and set in two units, seconds through time and samples through
    // timeSamples. The casts there turn the engine's unsigned sample position into the signed
    // number scripts use, and back. PlayOneShot takes its own clip, so it does not depend on the
    // clip property, and its volume scale is 1 if left out.
    api.Class("sealed class AudioSource : Behaviour")
        .Members({
            Property<&AudioSource::GetVolume, &AudioSource::SetVolume>("volume"),
            Property<&AudioSource::GetPitch, &AudioSource::SetPitch>("pitch"),
            Property<&AudioSource::GetTime, &AudioSource::SetTime>("time"),
            Property<[](const AudioSource& self) { return static_cast<int32_t>(self.GetTimeSamples()); },
                     [](AudioSource& self, int32_t samples) { self.SetTimeSamples(static_cast<uint32_t>(samples)); }>(
                "timeSamples"),
            Property<&AudioSource::GetAudioClip, &AudioSource::SetAudioClip>("clip"),
            Method<&AudioSource::Play>("Play()"),
            Method<&AudioSource::Stop>("Stop()"),
            Method<&AudioSource::Pause>("Pause()"),
            Property<&AudioSource::IsPlaying>("isPlaying"),
            Method<&AudioSource::PlayOneShot>("PlayOneShot(clip, volumeScale = 1)"),
            Property<&AudioSource::GetLoop, &AudioSource::SetLoop>("loop"),
            Property<&AudioSource::GetIgnoreListenerVolume, &AudioSource::SetIgnoreListenerVolume>(
                "ignoreListenerVolume"),
            Property<&AudioSource::GetPlayOnAwake, &AudioSource::SetPlayOnAwake>("playOnAwake"),
            Property<&AudioSource::GetMinVolume, &AudioSource::SetMinVolume>("minVolume"),
            Property<&AudioSource::GetMaxVolume, &AudioSource::SetMaxVolume>("maxVolume"),
            Property<&AudioSource::GetRolloffFactor, &AudioSource::SetRolloffFactor>("rolloffFactor"),
            Property<&AudioSource::GetVelocityUpdateMode, &AudioSource::SetVelocityUpdateMode>("velocityUpdateMode"),
        });

    // Volume and pause are bound as static, so scripts reach them without a listener instance,
    // while the velocity mode belongs to one listener.
    api.Class("sealed class AudioListener : Behaviour")
        .Members({
            StaticProperty<&GetListenerVolume, &SetListenerVolume>("volume"),
            StaticProperty<&GetListenerPause, &SetListenerPause>("pause"),
            Property<&AudioListener::GetVelocityUpdateMode, &AudioListener::SetVelocityUpdateMode>(
                "velocityUpdateMode"),
        });
}

const BindingGroup kGroup(BindAudio);

} // namespace
} // namespace Vorna
