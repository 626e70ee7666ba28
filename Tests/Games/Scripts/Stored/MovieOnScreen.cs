using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// The resource "Movie" (four numbered frames of one grey each, four a second, with a stereo tone) on a GUITexture in
/// the middle of the screen, its sound played by a source at the listener.
public class MovieOnScreen : GameTest {
    // A frame k holds Y' = 32 + 16 k, which converts to a grey of about 18.6 (k + 1).
    static int FrameFromGrey(float red) => (int)Math.Round(red * 255 / 18.625f) - 1;

    static float RedAtCenter()
    {
        var pixel = new Texture2D(1, 1, TextureFormat.RGB24, false);
        pixel.ReadPixels(new Rect(Screen.width / 2, Screen.height / 2, 1, 1), 0, 0);
        return pixel.GetPixel(0, 0).r;
    }

    public IEnumerator ShowsItsFramesInOrderWithItsSound()
    {
        var camera = new GameObject("Camera").AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = Color.red;
        camera.gameObject.AddComponent<GUILayer>();

        MovieTexture movie = Resources.Load<MovieTexture>("Movie");
        var holder = new GameObject("Screen");
        holder.transform.position = new Vector3(0.5f, 0.5f, 0);
        holder.transform.localScale = Vector3.zero;
        GUITexture screen = holder.AddComponent<GUITexture>();
        screen.texture = movie;
        screen.pixelInset = new Rect(-32, -32, 64, 64);
        // At the listener, so that neither side of the stereo tone is turned away.
        AudioSource speaker = new GameObject("Speaker").AddComponent<AudioSource>();
        speaker.clip = movie.audioClip;
        speaker.Play();
        movie.Play();

        // Until the first frame is converted the texture is opaque black, which is no frame.
        var shown = new List<int>();
        var clock = System.Diagnostics.Stopwatch.StartNew();
        while (movie.isPlaying && clock.Elapsed.TotalSeconds < 10) {
            yield return new WaitForEndOfFrame();
            float red = RedAtCenter();
            Assert.That(red < 0.5f, "The screen shows " + red + " where the movie should be");
            int frame = FrameFromGrey(red);
            if (frame >= 0 && (shown.Count == 0 || shown[shown.Count - 1] != frame))
                shown.Add(frame);
        }
        Assert.That(!movie.isPlaying, "The movie still plays");
        Assert.Equal("0 1 2 3", string.Join(" ", shown.ConvertAll(frame => frame.ToString()).ToArray()));
    }
}
