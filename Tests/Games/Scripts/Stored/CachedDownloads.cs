using System;
using System.Collections;
using VornaEngine;

/// The content cache over two runs of the player. `server` serves "/dir/Bundle.vorna3d" (an archive of a bundle whose
/// main asset is the text "inside") in the first run, and is gone in the second.
public class CachedDownloads : GameTest {
    public string server;
    public string run;

    string Url => server + "/dir/Bundle.vorna3d";

    public IEnumerator LoadsTheBundleOfItsVersion()
    {
        var www = new WWW(Url, 1);
        yield return www;
        Assert.Equal(null, www.error);
        Assert.Equal(1.0f, www.progress);
        AssetBundle bundle = www.assetBundle;
        Assert.That(bundle != null, "No bundle in run " + run);
        Assert.Equal("inside", ((TextAsset)bundle.mainAsset).text);
        ExpectLog("WWWCached data can only be accessed using the assetBundle property!");
        Assert.Equal("", www.data);

        ExpectLog("Cannot delete cache folder, because it is in use.");
        Assert.That(!Caching.DeleteFromCache(Url), "An entry in use was deleted");
        bundle.Unload(false);
        www.Dispose();
        Assert.That(Caching.spaceUsed > 0, "Nothing counted");
        CacheIndex[] index = Caching.index;
        Assert.Equal(1, index.Length);
        Assert.That(index[0].bytesUsed >= Caching.spaceUsed, "The index counts less than the cache");
        Assert.That(index[0].expires > 0, "An index that has expired");
        Assert.Equal(Caching.expirationDelay, 12960000);
    }

    public IEnumerator DownloadsANewVersionAgain()
    {
        var www = new WWW(Url, 2);
        yield return www;
        if (run == "first") {
            Assert.Equal(null, www.error);
            AssetBundle bundle = www.assetBundle;
            Assert.Equal("inside", ((TextAsset)bundle.mainAsset).text);
            bundle.Unload(false);
            www.Dispose();
            // Back to the version that the second run asks for first.
            var again = new WWW(Url, 1);
            yield return again;
            again.assetBundle.Unload(false);
            again.Dispose();
        } else {
            // The server has gone: the new version is not in the cache, and cannot be fetched.
            Assert.That(www.error != null, "A version that no server gave");
            ExpectLog("You are trying to load data from a www stream which had the following error");
            Assert.That(www.assetBundle == null);
        }
    }

    public void RefusesWhatIsNoEntry()
    {
        var www = new WWW(server + "/dir/", 1);
        Assert.That(www.isDone);
        Assert.Equal("Couldn't create Cache request.", www.error);
        Assert.That(!Caching.CleanNamedCache(""), "The root was cleaned");
        Assert.That(!Caching.CleanNamedCache(".."), "Beyond the root was cleaned");
        Assert.That(!Caching.DeleteFromCache(server + "/dir/"));
    }

    /// Without a yield: the bundle is there once the download, if any, and the load from the cache are through.
    public void BlocksUntilTheBundleIsThere()
    {
        var www = new WWW(Url, run == "first" ? 3 : 1);
        AssetBundle bundle = www.assetBundle;
        Assert.That(bundle != null, "No bundle in run " + run);
        Assert.Equal("inside", ((TextAsset)bundle.mainAsset).text);
        bundle.Unload(false);
        www.Dispose();
        if (run == "first") {
            var back = new WWW(Url, 1);
            back.assetBundle.Unload(false);
            back.Dispose();
        }
    }
}
