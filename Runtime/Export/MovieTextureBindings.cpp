/*
 * Publishes movie playback to scripts by binding each member directly to MovieTexture, with no
 * logic or state in between.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Movie/MovieTexture.h"

namespace Vorna {
namespace {

void BindMovieTexture(ScriptApi& api)
{
    // Only loop can be assigned. The playing state has no setter and is changed through Play,
    // Pause and Stop.
    api.Class("sealed class MovieTexture : Texture")
        .Members({
            Method<&MovieTexture::Play>("Play()"),
            Method<&MovieTexture::Pause>("Pause()"),
            Method<&MovieTexture::Stop>("Stop()"),
            Property<&MovieTexture::IsPlaying>("isPlaying"),
            Property<&MovieTexture::IsReadyToPlay>("isReadyToPlay"),
            Property<&MovieTexture::GetLoop, &MovieTexture::SetLoop>("loop"),
            Property<&MovieTexture::GetAudioClip>("audioClip"),
        });
}

const BindingGroup kGroup(BindMovieTexture);

} // namespace
} // namespace Vorna
