using System;
using System.Collections;
using VornaEngine;

/// The resource "Movie" is a second of 16 x 16 frames, four a second, with a tone of 440 Hz on the left (660 Hz in its
/// last frame) and 880 Hz on the right. Sound plays on the wall clock: the cases wait for what they expect, ten seconds
/// at most.
public class Movies : GameTest {
    MovieTexture m_Movie;

    static IEnumerator Until(Func<bool> condition)
    {
        var clock = System.Diagnostics.Stopwatch.StartNew();
        while (!condition() && clock.Elapsed.TotalSeconds < 10)
            yield return null;
    }

    public void IsReadyWithTheClipOfItsSound()
    {
        m_Movie = Resources.Load<MovieTexture>("Movie");
        Assert.That(m_Movie.isReadyToPlay && !m_Movie.isPlaying);
        Assert.Equal(16, m_Movie.width);
        Assert.That(m_Movie.audioClip != null);
        Assert.Equal(2, m_Movie.audioClip.channels);
        Assert.Equal(22050, m_Movie.audioClip.frequency);
    }

    public void KeepsItsLoopFlag()
    {
        m_Movie.loop = true;
        Assert.That(m_Movie.loop);
        m_Movie.loop = false;
        Assert.That(!m_Movie.loop);
    }

    public IEnumerator PlaysToItsEndWithItsSound()
    {
        var speaker = new GameObject("Speaker").AddComponent<AudioSource>();
        speaker.clip = m_Movie.audioClip;
        speaker.Play();
        m_Movie.Play();
        Assert.That(m_Movie.isPlaying);
        yield return StartCoroutine(Until(() => !m_Movie.isPlaying));
        Assert.That(!m_Movie.isPlaying, "The movie still plays");
        // The mix may lag the movie's clock on a busy machine: its last frame's sound is heard once the speaker ends.
        yield return StartCoroutine(Until(() => !speaker.isPlaying));
        Assert.That(!speaker.isPlaying, "The movie's sound still plays");
    }

    public IEnumerator PausesAndStartsOverAfterStop()
    {
        m_Movie.Stop();
        m_Movie.Play();
        Assert.That(m_Movie.isPlaying);
        m_Movie.Pause();
        Assert.That(!m_Movie.isPlaying);
        yield return null;
        m_Movie.Stop();
        Assert.That(!m_Movie.isPlaying);
    }
}
