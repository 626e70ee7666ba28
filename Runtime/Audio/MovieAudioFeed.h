#pragma once

#include "Platform/AudioKit/AudioKit.h"

namespace Vorna {

/// The movie side of a clip whose sound a movie decodes: the clip reads the stream's format from it, the source that
/// plays the clip hands it the channel, and a dying clip detaches itself. The movie pushes its PCM into the clip
/// with `AudioClip::QueueAudioData`. Main thread only.
class MovieAudioFeed {
public:
    /// Hertz of the sound stream; 0 without sound.
    virtual int GetAudioFrequency() const = 0;
    /// 0 without sound.
    virtual int GetAudioChannelCount() const = 0;
    /// Seconds; negative when unknown.
    virtual double GetMovieDuration() const = 0;
    /// The channel that plays the clip, so that the movie can pause, rewind and ask it; null to forget it.
    virtual void SetAudioChannel(AudioKit::Channel channel) = 0;
    /// The clip goes away: the movie forgets it and its channel.
    virtual void DetachAudioClip() = 0;

protected:
    virtual ~MovieAudioFeed() = default;
};

} // namespace Vorna
