using System;
using System.Collections;
using System.Linq;
using VornaEngine;
using Random = VornaEngine.Random;

/// The static classes that need neither game data nor a window.
public class Services : GameTest {
    public void ASeedReplays()
    {
        // The well-known start of this generator.
        Random.seed = 1;
        Assert.Sequence(new[] { 41, 18467 }, new[] { Random.Range(0, 32768), Random.Range(0, int.MaxValue) });
        Assert.Near(6334 / 32767f, Random.value);
        Assert.Near(Mathf.Lerp(20, 10, 26500 / 32767f), Random.Range(10f, 20f));

        int before = Random.seed;
        Assert.Equal(5, Random.Range(5, 5));
        Assert.Equal(before, Random.seed);
        Assert.That(Random.Range(int.MinValue, int.MaxValue) < 0);
        Assert.Near(1, Random.onUnitSphere.magnitude);
        Assert.That(Random.insideUnitCircle.magnitude <= 1 && Random.rotation.w >= 0);
    }

    public IEnumerator TimeRunsAtItsScale()
    {
        Time.captureFramerate = 10;
        Time.timeScale = 0.5f;
        ExpectLog("Time.timeScale is out of range");
        Time.timeScale = 100;
        yield return null;
        float start = Time.time;
        int frame = Time.frameCount;
        yield return null;
        Assert.Near(0.05f, Time.deltaTime);
        Assert.Near(0.05f, Time.time - start);
        Assert.Equal(frame + 1, Time.frameCount);
        Time.fixedDeltaTime = 50;
        Assert.Near(10, Time.fixedDeltaTime);
    }

    public void ChecksKeysButtonsAndLayers()
    {
        Assert.That(!Input.GetKey(KeyCode.None) && !Input.GetKey(KeyCode.Joystick9Button19));
        foreach (int code in new[] { -1, 530 })
            Assert.Throws<VornaException>(() => Input.GetKeyUp((KeyCode)code), "Invalid KeyCode enum.");
        Assert.Throws<VornaException>(() => Input.GetKey("any"), "Input Key named: any is unknown");
        foreach (int wild in new[] { int.MinValue, -1, 32, int.MaxValue })
            Assert.That(!Input.GetMouseButton(wild) && LayerMask.LayerToName(wild) == "");
        Assert.Equal("Water", LayerMask.LayerToName(LayerMask.NameToLayer("Water")));
        Assert.Equal(0, Input.GetAxis(null));
    }

    public void NamesTheLastKeyOfEachRunRightly()
    {
        Assert.Sequence(new[] { 9, 13, '/', '9', '@', '`', 'z', 272, 281, 296, 302, 308, 314, 322, 329, 529 },
                        new[] {
                            KeyCode.Tab, KeyCode.Return, KeyCode.Slash, KeyCode.Digit9, KeyCode.At, KeyCode.BackQuote,
                            KeyCode.Z, KeyCode.KeypadEquals, KeyCode.PageDown, KeyCode.F15, KeyCode.ScrollLock,
                            KeyCode.LeftAlt, KeyCode.Compose, KeyCode.Undo, KeyCode.Mouse6, KeyCode.Joystick9Button19,
                        }.Select(key => (int)key));
    }

    public void KeepsPreferences()
    {
        PlayerPrefs.SetFloat("Volume", 0.1f);
        PlayerPrefs.SetString("Name", "Zoë");
        Assert.That(PlayerPrefs.GetFloat("Volume") == 0.1f && PlayerPrefs.GetString("Name") == "Zoë");
        Assert.Equal(7, PlayerPrefs.GetInt("Name", 7));
        PlayerPrefs.DeleteKey("Name");
        Assert.That(!PlayerPrefs.HasKey("Name") && PlayerPrefs.HasKey("Volume"));
        PlayerPrefs.DeleteAll();
        Assert.That(!PlayerPrefs.HasKey("Volume"));
    }

    public IEnumerator GoesOnAfterACancelledQuit()
    {
        Application.Quit();
        Application.CancelQuit();
        yield return null;
        yield return null;
    }

    public void KnowsWhatItRunsOn()
    {
        Assert.Equal(0x02618003, Application.GetNumericVornaVersion(Application.vornaVersion));
        Assert.Equal(0x02618003, Application.GetBuildVornaVersion());
        Assert.That(Application.dataPath.EndsWith("Game_Data") && (int)Application.platform == 2);
        Assert.Equal(40, (int)SystemLanguage.Unknown);
        Assert.Equal("Null Device", SystemInfo.graphicsDeviceName);
        Assert.That(!SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)int.MinValue));
        Assert.Throws<ArgumentException>(() => Application.backgroundLoadingPriority = (ThreadPriority)5);
        ExpectLog("External Call: 100%s");
        Application.ExternalCall("100%s");
    }

    public void EditsCurves()
    {
        var curve = new AnimationCurve(new Keyframe(2, 4), new Keyframe(0, 0));
        Assert.Equal(1, curve.AddKey(1, 3));
        Assert.Equal(-1, curve.AddKey(new Keyframe(1, 9)));
        Assert.Equal(2, curve.MoveKey(0, new Keyframe(5, 6)));
        Assert.Sequence(new[] { 3f, 4, 6 }, curve.keys.Select(key => key.value));
        foreach (int index in new[] { -1, 3 })
            Assert.Throws<IndexOutOfRangeException>(() => curve.SmoothTangents(index, 0), "");
    }
}
