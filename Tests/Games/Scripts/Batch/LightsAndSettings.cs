using System;
using VornaEngine;

public class LightsAndSettings : GameTest {
    static Light MakeLight(LightType type)
    {
        var light = new GameObject().AddComponent<Light>();
        light.type = type;
        return light;
    }

    public void FindsLightsByTypeAndLayer()
    {
        Light everywhere = MakeLight(LightType.Spot), choosy = MakeLight(LightType.Spot);
        choosy.cullingMask = 1 << 1;
        MakeLight(LightType.Point);
        MakeLight(LightType.Spot).enabled = false;
        Assert.Sequence(new[] { everywhere }, Light.GetLights(LightType.Spot, 0));
        Assert.Equal(2, Light.GetLights(LightType.Spot, 33).Length);
    }

    public void ClampsSomeOfALightsNumbers()
    {
        Light light = MakeLight(LightType.Spot);
        light.spotAngle = 200;
        light.intensity = 9;
        light.range = -5;
        light.shadowStrength = 5;
        light.shadowConstantBias = 20;
        Assert.Sequence(new[] { 179f, 8, 0, 5, 20 },
                        new[] { light.spotAngle, light.intensity, light.range, light.shadowStrength,
                                light.shadowConstantBias });

        ExpectLog("Spotlight cookies must be square");
        light.cookie = new Texture2D(4, 2);
        Assert.That(!light.cookie);
    }

    public void ChangesOnlyTheCurrentQualityLevel()
    {
        QualitySettings.currentLevel = (QualityLevel)9;
        QualitySettings.IncreaseLevel();
        Assert.Equal(QualityLevel.Fantastic, QualitySettings.currentLevel);
        Assert.Equal(5, PlayerPrefs.GetInt("VornaGraphicsQuality"));

        Light.pixelLightCount = 17;
        Assert.Equal(17, QualitySettings.pixelLightCount);
        QualitySettings.DecreaseLevel();
        Assert.That(QualitySettings.pixelLightCount != 17);

        QualitySettings.maxQueuedFrames = 20;
        Assert.Equal(10, QualitySettings.maxQueuedFrames);
    }

    public void HandsOutCopiesOfTheLightmapList()
    {
        var texture = new Texture2D(2, 2);
        LightmapSettings.lightmaps = new[] { new LightmapData(), new LightmapData { lightmap = texture } };
        Assert.Throws<NullReferenceException>(() => LightmapSettings.lightmaps = new LightmapData[1]);
        LightmapSettings.lightmaps[1].lightmap = null;
        Assert.Sequence(new[] { null, texture }, Array.ConvertAll(LightmapSettings.lightmaps, data => data.lightmap));
    }
}
