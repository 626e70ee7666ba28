using System;
using System.Collections;
using VornaEngine;

public class Renderers : GameTest {
    static Renderer MakeCube() => GameObject.CreatePrimitive(PrimitiveType.Cube).renderer;

    public void CopiesAMaterialOnce()
    {
        var stone = new Material(Shader.Find("Diffuse")) { name = "Stone" };
        Renderer renderer = MakeCube(), other = MakeCube();
        renderer.sharedMaterials = new[] { stone, null, stone };

        Material own = renderer.material;
        Assert.Equal("Stone (Instance)", own.name);
        Assert.Sequence(new[] { own, null, stone }, renderer.sharedMaterials);

        Material[] all = renderer.materials;
        Assert.That(all[0] == own && all[2] != own && all[2] != stone);
        Assert.Equal("Default-Diffuse (Instance)", all[1].name);
        Assert.Sequence(all, renderer.materials);

        other.material = own;
        Assert.That(other.sharedMaterial == own && other.material != own);
    }

    public void GetsASlotOnlyForItsFirstMaterial()
    {
        Renderer renderer = MakeCube();
        renderer.materials = new Material[0];
        Assert.That(!renderer.sharedMaterial && renderer.materials.Length == 0);
        Assert.Sequence(new[] { renderer.material }, renderer.sharedMaterials);
        Assert.Throws<NullReferenceException>(() => renderer.materials = null, "material array is null");
    }

    public void TakesALightmapIndexThatFitsAByte()
    {
        Renderer renderer = MakeCube();
        renderer.lightmapIndex = 254;
        Assert.Equal(254, renderer.lightmapIndex);
        ExpectLog("Lightmap index must be less than 256");
        renderer.lightmapIndex = 300;
        Assert.Equal(-1, renderer.lightmapIndex);
    }

    public IEnumerator KnowsWhereItIsAndWhetherItIsSeen()
    {
        Assert.That(!GameObject.CreatePrimitive((PrimitiveType)5));
        new GameObject().AddComponent<Camera>();
        Renderer renderer = MakeCube();
        renderer.transform.localScale = new Vector3(2, 4, 6);
        foreach (float z in new[] { 10, -10 }) {
            renderer.transform.position = Vector3.forward * z;
            yield return new WaitForEndOfFrame();
            Assert.Near(new Vector3(1, 2, z + 3), renderer.bounds.max);
            Assert.Equal(z > 0, renderer.isVisible);
        }
    }
}
