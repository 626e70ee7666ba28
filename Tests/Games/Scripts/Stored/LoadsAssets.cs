using System;
using System.Collections;
using System.Linq;
using System.Reflection;
using VornaEngine;
using Object = VornaEngine.Object;

public class Crate : MonoBehaviour {
    public static int AwakeCount;
    public int weight;

    void Awake() => ++AwakeCount;
}

/// The resources are "Props/Crate", "Props/Notes/Label", "Props/Lost" and "PropsList".
public class LoadsAssets : GameTest {
    static string Names(Object[] assets) => string.Join(", ", assets.Select(asset => asset.name));

    public void InstantiatesAPrefab()
    {
        Crate prefab = Resources.Load<Crate>("PROPS/crate");
        Assert.That(prefab.gameObject == Resources.Load("Props/Crate") && Crate.AwakeCount == 0);
        Crate crate = Instantiate(prefab, Vector3.up, Quaternion.identity);
        Assert.That(crate.active && crate.weight == 12 && Crate.AwakeCount == 1);
        Assert.Near(Vector3.up, crate.transform.position);
    }

    /// Only a script holds the prefab, and none its behaviour's instance, which the collector may therefore take.
    public IEnumerator APrefabKeepsItsFieldsWhenAssetsAreUnloaded()
    {
        foreach (Crate crate in FindObjectsOfType(typeof(Crate)))
            DestroyImmediate(crate.gameObject);
        var prefab = (GameObject)Resources.Load("Props/Crate");
        yield return null;
        yield return Resources.UnloadUnusedAssets();
        Assert.Equal(12, prefab.GetComponent<Crate>().weight);
    }

    public void FindsByFolderAndType()
    {
        Assert.Equal("Label", Names(Resources.LoadAll<TextAsset>("props")));
        Assert.Equal("Label, List", Names(Resources.LoadAll<TextAsset>("")));
        Assert.Equal("", Names(Resources.LoadAll<Object>("Prop")));
        Assert.That(Resources.Load<Mesh>("Props/Crate") == null && Resources.Load("Props/Lost") == null);
        Assert.Throws<NullReferenceException>(() => Resources.Load("Nothing", null));
        Assert.That(Resources.GetBuiltinResource(null, null) == null);
    }

    public void ReadsTextUpToItsFirstZero()
    {
        TextAsset label = Resources.Load<TextAsset>("Props/Notes/Label");
        Assert.Equal("Up", label.text);
        Assert.Sequence(new byte[] { 85, 112, 0, 33 }, label.bytes);
    }

    public void AWrapperWithOnlyAnIDLoadsItsObject()
    {
        // Listing a file gives its objects one even id after another.
        int id = AssetUtility.LoadWithPathAndFileID("Pages", 0).GetInstanceID() + 2;
        Assert.That(FindObjectsOfTypeAll(typeof(TextAsset)).All(text => text.GetInstanceID() != id));

        var wrapper = new TextAsset();
        typeof(Object).GetField("m_InstanceID", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(wrapper, id);
        Assert.Equal("Page 2", wrapper.name);
    }

    public IEnumerator LoadsFromABundle()
    {
        Assert.Equal(3, AssetUtility.GetObjectCountAtPath("Extras"));
        Assert.That(!AssetUtility.LoadWithPathAndFileID("Extras", 3) && !AssetUtility.LoadWithPathAndFileID("Extras", -1));
        var bundle = (AssetBundle)AssetUtility.LoadWithPathAndFileID("Extras", 0);
        Assert.That(bundle.Contains("CREDITS") && !bundle.Contains("Debits"));

        AssetBundleRequest request = bundle.LoadAsync("Credits", typeof(TextAsset));
        GC.Collect();
        yield return request;
        Assert.That(request.isDone && request.asset == bundle.Load("credits"));
        Assert.Equal("Credits", Names(bundle.LoadAll<TextAsset>()));
        Assert.Equal("Main", bundle.LoadAsync("", null).asset.name);

        // No download owns its files.
        ExpectLog("Resource file has already been unloaded.");
        bundle.Unload(false);
    }

    public void CreatesObjectsOfAnyClassButManagers()
    {
        Assert.That(AssetUtility.CreateEngineObject("Mesh") is Mesh);
        foreach (string refused in new[] { null, "Nothing", "Texture", "TimeManager" })
            Assert.That(AssetUtility.CreateEngineObject(refused) == null, refused);
    }
}
