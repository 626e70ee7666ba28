using System;
using VornaEngine;

public class Materials : GameTest {
    const string Source = @"Shader ""Test/Tinted"" {
        Properties {
            _Color (""Color"", Color) = (1, 0, 0, 1)
            _Gloss (""Gloss"", Float) = 2
            _MainTex (""Texture"", 2D) = ""white"" {}
        }
        SubShader { Tags { ""Queue"" = ""Transparent"" ""Kind"" = ""Near"" } LOD 200 Pass { Color [_Color] } Pass {} }
        SubShader { Tags { ""Far"" = ""Yes"" } LOD 100 Pass { Color [_Color] } }
    }";

    public void KeepsItsValuesApartFromItsCopy()
    {
        var material = new Material(Source);
        var texture = new Texture2D(2, 2);
        material.SetColor("_Color", Color.green);
        material.SetTexture("_MainTex", texture);
        material.SetTextureScale("_MainTex", new Vector2(2, 3));
        material.SetTextureOffset("_MainTex", new Vector2(4, 5));

        var copy = new Material(material);
        material.SetColor("_Color", Color.blue);
        Assert.Near(Color.green, copy.GetColor("_Color"));
        Assert.Equal<Texture>(texture, copy.GetTexture("_MainTex"));
        Assert.Near(new Vector2(2, 3), copy.GetTextureScale("_MainTex"));
        Assert.Near(new Vector2(4, 5), copy.GetTextureOffset("_MainTex"));
        Assert.Near(Color.red, new Material(material.shader).GetColor("_Color"));

        copy.CopyPropertiesFromMaterial(material);
        Assert.Near(Color.blue, copy.GetColor("_Color"));
    }

    public void GivesNeutralValuesForUnknownNames()
    {
        var material = new Material(Source);
        Assert.That(!material.HasProperty(null) && material.HasProperty("_Gloss"));
        Assert.Equal(Matrix4x4.identity, material.GetMatrix("_None"));
        Assert.Near(Vector2.zero, material.GetTextureScale("_None"));
        Assert.Equal("none", material.GetTag("Far", false, "none"));
        Assert.Equal("Yes", material.GetTag("Far", true));
    }

    public void LerpsNoFurtherThanTheEnd()
    {
        Material start = new Material(Source), end = new Material(start), result = new Material(start);
        start.SetFloat("_OnlyInStart", 8);
        end.SetFloat("_Gloss", 6);
        result.Lerp(start, end, 0.25f);
        Assert.Near(3, result.GetFloat("_Gloss"));
        Assert.Near(6, result.GetFloat("_OnlyInStart"));
        result.Lerp(start, end, 2);
        Assert.Near(6, result.GetFloat("_Gloss"));
    }

    public void FollowsTheQueueOfTheActiveSubShaderUntilGivenItsOwn()
    {
        Material follower = new Material(Source), fixedOne = new Material(follower.shader) { renderQueue = 1234 };
        Assert.Equal(3000, follower.renderQueue);
        follower.shader.maximumLOD = 150;
        Assert.Sequence(new[] { 2000, 2000, 1234 },
                        new[] { follower.shader.renderQueue, follower.renderQueue, fixedOne.renderQueue });
    }

    public void SetsOnlyPassesThatExist()
    {
        var material = new Material(Source);
        Assert.Equal(2, material.passCount);
        foreach (int pass in new[] { -1, 0, 1, 2, int.MaxValue })
            Assert.Equal(pass == 0 || pass == 1, material.SetPass(pass));
    }

    public void AStaticPropertyReachesTheShadersMaterials()
    {
        var material = new Material(Source);
        material.shader.SetStaticFloat("_Wind", 7);
        Assert.Near(7, material.GetFloat("_Wind"));
        Assert.Near(0, material.shader.GetStaticFloat("_Wind"));
    }

    public void GivesEachNameOneID()
    {
        string[] names = { "_A", "_a", "_Größe", new string('x', 255), new string('x', 256), new string('x', 300) };
        int[] ids = Array.ConvertAll(names, Shader.PropertyToID);
        Assert.Sequence(ids, Array.ConvertAll(names, Shader.PropertyToID));
        Assert.Equal(names.Length, new System.Collections.Generic.HashSet<int>(ids).Count);
    }

    public void RefusesWhatIsMissing()
    {
        Assert.That(Shader.Find("No such shader") == null);
        Assert.Throws<NullReferenceException>(() => new Material((Shader)null));
        Assert.Throws<NullReferenceException>(() => Shader.SetGlobalTexture("_Sky", null));
        Assert.Throws<ArgumentException>(() => Shader.SetGlobalTexGenMode("_Sky", (TexGenMode)6),
                                         "6 is not a valid TexGenMode.");
    }
}
