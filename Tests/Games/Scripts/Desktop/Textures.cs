using System;
using System.Linq;
using VornaEngine;

public class Textures : GameTest {
    static readonly Color[] Four = { Color.red, Color.green, Color.blue, Color.white };

    static Texture2D MakeFourColors()
    {
        var texture = new Texture2D(2, 2);
        texture.SetPixels(Four);
        texture.Apply();
        return texture;
    }

    public void ReadsAndWritesPixels()
    {
        Texture2D texture = MakeFourColors();
        Assert.Sequence(new[] { Color.green, Color.white }, texture.GetPixels(1, 0, 1, 2));
        Assert.Near(new Color(0.5f, 0.5f, 0.5f, 1), texture.GetPixels(1).Single(), 0.01f);
        Assert.Near(Color.white, texture.GetPixelBilinear(0.5f, 0.5f));
        Assert.Near(new Vector2(0.5f, 0.5f), texture.texelSize);

        texture.SetPixel(-1, 0, Color.black);
        Assert.Near(Color.black, texture.GetPixel(1, 0));
        texture.wrapMode = TextureWrapMode.Clamp;
        Assert.Near(Color.red, texture.GetPixel(-1, 0));
    }

    public void SurvivesAPNGFile()
    {
        var loaded = new Texture2D(4, 4);
        Assert.That(loaded.LoadImage(MakeFourColors().EncodeToPNG()));
        Assert.Sequence(Four, loaded.GetPixels());

        Assert.That(!loaded.LoadImage(new byte[] { 1, 2, 3 }));
        Assert.Equal(8, loaded.width);
        Assert.Near(Color.red, loaded.GetPixel(3, 0));

        ExpectLog("needs to be ARGB32 or RGB24");
        Assert.That(new Texture2D(1, 1, TextureFormat.Alpha8).EncodeToPNG() == null);
    }

    public void StaysCompressedWhenItLoadsAnImage()
    {
        var texture = new Texture2D(4, 4, TextureFormat.RGB24);
        texture.Compress(false);
        texture.Apply();
        Assert.Equal(TextureFormat.DXT1, texture.format);
        texture.LoadImage(new Texture2D(8, 8).EncodeToPNG());
        Assert.Equal(TextureFormat.DXT5, texture.format);
    }

    public void PacksAnAtlas()
    {
        Texture2D part = MakeFourColors(), atlas = new Texture2D(1, 1);
        Rect[] places = atlas.PackTextures(new[] { part, null, part, new Texture2D(4, 4) }, 1);
        Assert.Equal(places[0], places[2]);
        Assert.Equal(new Rect(), places[1]);
        Assert.Near(Color.red, atlas.GetPixelBilinear(places[0].x, places[0].y));

        foreach (int wild in new[] { int.MinValue, -1, int.MaxValue }) {
            atlas.PackTextures(new[] { part, MakeFourColors() }, wild);
            atlas.PackTextures(new[] { part, MakeFourColors() }, 0, wild);
        }
    }

    public void KeepsTheFacesOfACubeApart()
    {
        var cube = new Cubemap(2);
        cube.SetPixels(Four, CubemapFace.NegativeY);
        cube.SetPixel(CubemapFace.PositiveZ, 1, 1, Color.green);
        cube.Apply();
        Assert.Sequence(Four, cube.GetPixels(CubemapFace.NegativeY));
        Assert.Near(Color.green, cube.GetPixel(CubemapFace.PositiveZ, 1, 1));

        ExpectLog("Invalid mip level");
        Assert.Equal(1, cube.GetPixels(CubemapFace.PositiveX, 32).Length);
        ExpectLog("undefined image");
        cube.SetPixel((CubemapFace)6, 0, 0, Color.red);
    }

    public void AllocatesNothingForWildArguments()
    {
        Texture2D texture = MakeFourColors();
        ExpectLog("out of bounds (1 + 3 > 2)");
        Assert.Sequence(new Color[3], texture.GetPixels(1, 0, 3, 1));
        ExpectLog("out of bounds");
        Assert.Equal(0, texture.GetPixels(0, 0, int.MaxValue, int.MaxValue).Length);
        ExpectLog("must be positive");
        Assert.Equal(0, texture.GetPixels(0, 0, -2, -2).Length);
        ExpectLog("Array size must be at least");
        texture.SetPixels(null);
        ExpectLog("TextureFormat is invalid!");
        Assert.Throws<VornaException>(() => new Texture2D(1, 1, (TextureFormat)99),
                                      "Failed to create texture because of invalid parameters.");
        Assert.Throws<ArgumentException>(() => texture.filterMode = (FilterMode)3);
        Assert.Throws<ArgumentException>(() => RenderTexture.GetTemporary(4, 4, 0, (RenderTextureFormat)(-1)));

        foreach (int limit in new[] { int.MinValue, int.MaxValue, 0 })
            Texture.masterTextureLimit = limit;
        texture.ReadPixels(new Rect(float.NaN, 3e9f, float.PositiveInfinity, 2), 0, 0);
        texture.ReadPixels(new Rect(2e9f, 2e9f, 2e9f, 2e9f), 0, 0);
    }

    public void ARenderTextureIsFixedWhileItIsCreated()
    {
        var target = new RenderTexture(32, 16, 17);
        target.SetBorderColor(Color.red);
        RenderTexture.active = target;
        Assert.That(target.IsCreated() && RenderTexture.active == target);
        RenderTexture.active = null;

        ExpectLog("Resizing of render texture that is loaded not supported!");
        target.width = 8;
        Assert.Sequence(new[] { 32, 16, 24 }, new[] { target.width, ((Texture)target).height, target.depth });
        target.Release();
        target.width = 8;
        Assert.Equal(8, target.width);
    }

    public void LendsATemporaryTextureAgain()
    {
        RenderTexture first = RenderTexture.GetTemporary(8, 8);
        Assert.That(first != RenderTexture.GetTemporary(8, 8));
        RenderTexture.ReleaseTemporary(first);
        Assert.That(first != RenderTexture.GetTemporary(8, 8, 16));
        Assert.That(first == RenderTexture.GetTemporary(8, 8));
    }
}
