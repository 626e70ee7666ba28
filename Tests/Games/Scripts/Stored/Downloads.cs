using System;
using System.Collections;
using System.Text;
using VornaEngine;

/// `server` is the address of a test server that serves the paths used below: "/text" ("hello"), "/echo" (the
/// request itself), "/moved" (a redirect to "/text"), "/picture.png" (a red 4 x 2 PNG), "/cut" (cut after a few bytes),
/// "/held" (held after a few bytes until the test lets it go, which it never does), "/tone.ogg" (ten seconds of
/// Ogg Vorbis, held after three quarters), "/movie.ogv" (half a minute of 128 x 128 Theora, held likewise),
/// "/bundle.vorna3d" and "/same.vorna3d" (one archive of a bundle whose main asset is the text "inside"),
/// "/level.vorna3d" (an archive of a level and no bundle). Nothing is served at "/nothing".
public class Downloads : GameTest {
    public string server;

    public IEnumerator ReadsTextAndBytes()
    {
        var www = new WWW(server + "/text");
        yield return www;
        Assert.That(www.isDone);
        Assert.Equal(null, www.error);
        Assert.Equal("hello", www.data);
        Assert.Equal(5, www.bytes.Length);
        Assert.Equal(5, www.size);
        Assert.Equal(1.0f, www.progress);
        Assert.Equal(server + "/text", www.url);
        www.Dispose();
    }

    public IEnumerator PostsWithHeaders()
    {
        var headers = new Hashtable();
        headers["X-Colour"] = "red";
        var www = new WWW(server + "/echo", Encoding.ASCII.GetBytes("a=1&b=2"), headers);
        yield return www;
        Assert.That(www.data.StartsWith("POST\n"), www.data);
        Assert.That(www.data.Contains("X-Colour: red\n"), www.data);
        Assert.That(www.data.EndsWith("\na=1&b=2"), www.data);
        Assert.Equal(1.0f, www.uploadProgress);
    }

    public void RefusesAGetWithHeaders()
    {
        var headers = new Hashtable();
        headers["X-Colour"] = "red";
        var www = new WWW(server + "/echo", null, headers);
        Assert.That(www.isDone);
        Assert.Equal("Error when creating request. GET request with custom headers is not supported.", www.error);
    }

    public IEnumerator FollowsARedirect()
    {
        var www = new WWW(server + "/moved");
        yield return www;
        Assert.Equal("hello", www.data);
    }

    public IEnumerator TakesAMissingPageAsData()
    {
        var www = new WWW(server + "/nothing");
        yield return www;
        Assert.Equal(null, www.error);
        Assert.Equal("Not found", www.data);
    }

    public IEnumerator ReportsACutReply()
    {
        var www = new WWW(server + "/cut");
        yield return www;
        Assert.That(!string.IsNullOrEmpty(www.error));
        ExpectLog("which had the following error when downloading");
        Assert.Equal("", www.data);
        // The 8 x 8 picture of a failed load.
        ExpectLog("which had the following error when downloading");
        Texture2D broken = www.texture;
        Assert.Equal(8, broken.width);
        Assert.Equal(8, broken.height);
    }

    public IEnumerator LoadsAPicture()
    {
        var www = new WWW(server + "/picture.png");
        yield return www;
        Texture2D picture = www.texture;
        Assert.Equal(4, picture.width);
        Assert.Equal(2, picture.height);
        Assert.Near(Color.red, picture.GetPixel(1, 1));

        var again = new Texture2D(1, 1);
        www.LoadImageIntoTexture(again);
        Assert.Equal(4, again.width);
    }

    public IEnumerator PlaysAClipWhileItArrives()
    {
        var www = new WWW(server + "/tone.ogg");
        while (www.progress < 0.7f && !www.isDone)
            yield return null;
        Assert.That(!www.isDone, "The clip should still be held");
        AudioClip clip = www.audioClip;
        Assert.That(clip != null);
        Assert.That(clip.isReadyToPlay, "The clip is not ready");
        Assert.Equal(1, clip.channels);
        var speaker = new GameObject("Speaker").AddComponent<AudioSource>();
        speaker.clip = clip;
        speaker.Play();
        Assert.That(speaker.isPlaying);
        www.Dispose();
    }

    public IEnumerator PlaysAMovieWhileItArrives()
    {
        var www = new WWW(server + "/movie.ogv");
        while (www.progress < 0.7f && !www.isDone)
            yield return null;
        Assert.That(!www.isDone, "The movie should still be held");
        MovieTexture movie = www.movie;
        Assert.That(movie != null);
        Assert.Equal(128, movie.width);
        movie.Play();
        Assert.That(movie.isPlaying);
        yield return null;
        movie.Stop();
        www.Dispose();
    }

    public IEnumerator LoadsABundleOnce()
    {
        var www = new WWW(server + "/bundle.vorna3d");
        yield return www;
        AssetBundle bundle = www.assetBundle;
        Assert.That(bundle != null, "No bundle");
        Assert.Equal("inside", ((TextAsset)bundle.mainAsset).text);
        Assert.That(www.assetBundle == bundle, "A second bundle of the same download");

        var same = new WWW(server + "/same.vorna3d");
        yield return same;
        ExpectLog("can't be loaded because another asset bundle with the same files are already loaded");
        Assert.That(same.assetBundle == null, "Two bundles of the same files");
        bundle.Unload(false);
    }

    public IEnumerator RefusesAnArchiveThatHoldsNoBundle()
    {
        var www = new WWW(server + "/level.vorna3d");
        yield return www;
        ExpectLog("The vorna3d file is not a valid asset bundle.");
        Assert.That(www.assetBundle == null);
    }

    public IEnumerator CancelsWhenDisposed()
    {
        var www = new WWW(server + "/held");
        yield return null;
        Assert.That(!www.isDone);
        www.Dispose();
        Assert.Equal("WWW request was cancelled", www.error);
        try {
            Assert.That(www.isDone);
            throw new Exception("A disposed download answered");
        } catch (NullReferenceException problem) {
            Assert.Equal("WWW class has already been disposed.", problem.Message);
        }
    }

    public IEnumerator StopsWaitingWhenItsCoroutinesStop()
    {
        var waiter = new GameObject("Waiter").AddComponent<Waiter>();
        var www = new WWW(server + "/text");
        waiter.StartCoroutine(waiter.WaitFor(www));
        waiter.StopAllCoroutines();
        while (!www.isDone)
            yield return null;
        yield return null;
        yield return null;
        Assert.That(!waiter.resumed, "The stopped coroutine went on");
    }
}

public class Waiter : MonoBehaviour {
    public bool resumed;

    public IEnumerator WaitFor(WWW www)
    {
        yield return www;
        resumed = true;
    }
}
