using System;
using System.Collections;
using VornaEngine;

/// The resources are "Tone" (a second of 440 Hz, mono, 44100 Hz) and "Blip" (0.2 s of 660 Hz). Sound plays on the
/// wall clock, which the game's clocks in batch mode outrun: the cases wait for what they expect, ten seconds at most.
public class Sounds : GameTest {
    AudioSource m_Source;
    AudioClip m_Tone, m_Blip;

    static IEnumerator Until(Func<bool> condition)
    {
        var clock = System.Diagnostics.Stopwatch.StartNew();
        while (!condition() && clock.Elapsed.TotalSeconds < 10)
            yield return null;
    }

    public void ReadsItsClips()
    {
        m_Tone = Resources.Load<AudioClip>("Tone");
        m_Blip = Resources.Load<AudioClip>("Blip");
        Assert.That(m_Tone.isReadyToPlay && m_Blip.isReadyToPlay);
        Assert.Near(1, m_Tone.length, 0.001f);
        Assert.Equal(44100, m_Tone.samples);
        Assert.Equal(1, m_Tone.channels);
        Assert.Equal(44100, m_Tone.frequency);
        Assert.Near(0.2f, m_Blip.length, 0.001f);
    }

    public void ReachesTheSourceOfAGameObject()
    {
        var speaker = new GameObject("Speaker");
        Assert.That(speaker.audio == null);
        m_Source = speaker.AddComponent<AudioSource>();
        Assert.That(speaker.audio == m_Source && m_Source.transform.audio == m_Source);
        Assert.That(m_Source.clip == null && !m_Source.isPlaying);
        m_Source.volume = 2;
        Assert.Equal(1f, m_Source.volume);
        m_Source.minVolume = -1;
        Assert.Equal(0f, m_Source.minVolume);
        m_Source.velocityUpdateMode = AudioVelocityUpdateMode.Dynamic;
        Assert.Equal(AudioVelocityUpdateMode.Dynamic, m_Source.velocityUpdateMode);
    }

    public IEnumerator StopsPlayingAfterTheClipsLength()
    {
        m_Source.clip = m_Blip;
        m_Source.Play();
        Assert.That(m_Source.isPlaying && m_Source.time < 0.2f);
        yield return StartCoroutine(Until(() => !m_Source.isPlaying));
        Assert.That(!m_Source.isPlaying, "The blip still plays");
    }

    public IEnumerator PausesAndResumes()
    {
        m_Source.clip = m_Tone;
        m_Source.Play();
        yield return StartCoroutine(Until(() => m_Source.time > 0.1f));
        AudioListener.pause = true;
        Assert.That(AudioListener.pause && !m_Source.isPlaying);
        float pausedAt = m_Source.time;
        for (var clock = System.Diagnostics.Stopwatch.StartNew(); clock.Elapsed.TotalSeconds < 0.1;)
            yield return null;
        Assert.Equal(pausedAt, m_Source.time);
        AudioListener.pause = false;
        Assert.That(!AudioListener.pause && m_Source.isPlaying);
    }

    public IEnumerator RestartsWhenPlayedAgain()
    {
        yield return StartCoroutine(Until(() => m_Source.time > 0.2f));
        Assert.That(m_Source.time > 0.2f);
        m_Source.Play();
        Assert.That(m_Source.time < 0.1f && m_Source.isPlaying);
        m_Source.Stop();
        Assert.That(!m_Source.isPlaying && m_Source.time == 0);
    }

    public void PlaysOneShotsBesideTheClip()
    {
        m_Source.PlayOneShot(m_Blip);
        m_Source.PlayOneShot(m_Blip, 0.5f);
        Assert.That(!m_Source.isPlaying, "One-shots are not the source's clip");
        Assert.Throws<NullReferenceException>(() => m_Source.PlayOneShot(null));
    }

    public void ForgetsADestroyedClip()
    {
        var copy = (AudioClip)Instantiate(m_Blip);
        DestroyImmediate(copy);
        m_Source.clip = copy;
        Assert.That(m_Source.clip == null);
        Assert.Throws<NullReferenceException>(() => m_Source.PlayOneShot(copy));
    }

    public void SetsTheListenerVolume()
    {
        AudioListener.volume = 0.5f;
        Assert.Equal(0.5f, AudioListener.volume);
        AudioListener.volume = 1;
    }

    /// The player writes a tone and then a blip, for the test that listens to its mix.
    public IEnumerator PlaysForTheEar()
    {
        m_Source.clip = m_Tone;
        m_Source.Play();
        yield return StartCoroutine(Until(() => !m_Source.isPlaying));
        m_Source.clip = m_Blip;
        m_Source.Play();
        yield return StartCoroutine(Until(() => !m_Source.isPlaying));
    }
}
