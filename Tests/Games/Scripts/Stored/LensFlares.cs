using System.Collections;
using VornaEngine;

/// The scene has a camera that draws flares; the resource "Sun" is a flare.
public class LensFlares : GameTest {
    static Flare Sun => Resources.Load<Flare>("Sun");

    static LensFlare MakeLensFlare(Vector3 position)
    {
        var lensFlare = new GameObject("Flare").AddComponent<LensFlare>();
        lensFlare.transform.position = position;
        lensFlare.flare = Sun;
        return lensFlare;
    }

    public IEnumerator OutliveTheFirstOfThree()
    {
        LensFlare first = MakeLensFlare(Vector3.forward * 5), second = MakeLensFlare(Vector3.forward * 6);
        yield return null;
        LensFlare third = MakeLensFlare(Vector3.forward * 7);
        Destroy(first.gameObject);
        yield return null;

        second.brightness = 0.5f;
        third.color = Color.red;
        third.flare = null;
        yield return null;
        Assert.Sequence(new[] { 0.5f, 1 }, new[] { second.brightness, third.brightness });
        Assert.Near(Color.red, third.color);
        Assert.That(second.flare == Sun && third.flare == null);
    }

    public IEnumerator FollowALightThatIsSwitchedOffAndOn()
    {
        var light = new GameObject("Sun").AddComponent<Light>();
        light.type = LightType.Directional;
        light.flare = Sun;
        light.transform.rotation = Quaternion.LookRotation(Vector3.back);
        yield return null;

        light.enabled = false;
        yield return null;
        light.enabled = true;
        RenderSettings.flareStrength = 0.5f;
        yield return null;
        Assert.That(light.flare == Sun);
        Assert.Equal(0.5f, RenderSettings.flareStrength);

        light.flare = null;
        yield return null;
        Assert.That(light.flare == null);
    }
}
