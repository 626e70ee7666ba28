using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Notes what its game object's terrain data announces.
public class HearsTerrain : MonoBehaviour {
    public readonly List<int> Heard = new List<int>();

    void OnTerrainChanged(int flags) => Heard.Add(flags);
}

/// The level "Meadow" holds "Ground", a terrain of 64 x 20 x 64 that rises along x to half its height, painted from
/// grass to rock along x, with three grass objects in each cell of its western half, one tree at (0.25, 0.75), a
/// collider, and a HearsTerrain.
public class LoadsTerrains : GameTest {
    Color[] m_Atlas;

    static IEnumerator LoadMeadow(bool inTheBackground)
    {
        if (inTheBackground)
            Application.LoadLevelAsync("Meadow");
        else
            Application.LoadLevel("Meadow");
        while (Application.isLoadingLevel)
            yield return null;
        yield return new WaitForFixedUpdate();
    }

    Color[] ExpectTheMeadow()
    {
        GameObject ground = GameObject.Find("Ground");
        TerrainData data = ground.GetComponent<Terrain>().terrainData;
        Assert.That(data != null && ground.GetComponent<TerrainCollider>().terrainData == data);
        // The terrain and the collider reach their data only once it has finished loading, in the background too, so
        // their game object joins its users after the load was announced; from then on it hears every change once.
        List<int> heard = ground.GetComponent<HearsTerrain>().Heard;
        Assert.That(!heard.Contains(95), "The ground joined the users of its data before the data had loaded");
        data.SetHeights(0, 0, new[,] { { data.GetHeights(0, 0, 1, 1)[0, 0] } });
        Assert.Equal(1, heard[heard.Count - 1]);
        heard.Remove(1);
        Assert.That(!heard.Contains(1), "A change was heard twice");

        Assert.Equal(65, data.heightmapResolution);
        Assert.Near(new Vector3(64, 20, 64), data.size);
        Assert.Near(10, data.GetHeight(64, 7));
        Assert.Near(5, data.GetHeight(32, 60), 20 / 32766f);

        // The splats' weights follow x, a texel of 64 / 32 metres at a time.
        float[,,] west = data.GetAlphamaps(0, 5, 1, 1), east = data.GetAlphamaps(31, 5, 1, 1);
        Assert.Near(1, west[0, 0, 0], 1 / 255f);
        Assert.Near(1, east[0, 0, 1], 1 / 255f);
        Assert.Sequence(new[] { 3, 3, 0, 0 }, new[] { data.GetDetailLayer(0, 9, 1, 1, 0)[0, 0],
                                                      data.GetDetailLayer(31, 9, 1, 1, 0)[0, 0],
                                                      data.GetDetailLayer(33, 9, 1, 1, 0)[0, 0],
                                                      data.GetDetailLayer(63, 9, 1, 1, 0)[0, 0] });
        // A load on the main thread leaves the plant atlas to the first refresh; one in the background has made it.
        data.UpdateDetailPrototypesIfDirty();
        Texture2D atlas = data.plantAtlasTexture;
        Assert.That(atlas != null, "The plant atlas is missing");

        // The tree stands on the ground, an eighth of the full height up.
        Assert.Equal(1, data.treeInstances.Length);
        Assert.Near(new Vector3(0.25f, 0.125f, 0.75f), data.treeInstances[0].position);

        RaycastHit hit;
        Assert.That(Physics.Raycast(new Vector3(48, 50, 10), Vector3.down, out hit), "The ground has no collider");
        Assert.That(hit.collider is TerrainCollider);
        Assert.Near(7.5f, hit.point.y, 0.001f);

        Texture2D baseMap = data.GetBaseMap();
        Assert.That(baseMap != null, "The base map is missing");
        Assert.That(baseMap.width == 32 && baseMap.height == 32, "The base map is not of its resolution");
        return atlas.GetPixels(0, 0, atlas.width, atlas.height);
    }

    public IEnumerator LoadsInTheForeground()
    {
        yield return StartCoroutine(LoadMeadow(false));
        m_Atlas = ExpectTheMeadow();
    }

    public IEnumerator LoadsTheSameInTheBackground()
    {
        yield return StartCoroutine(LoadMeadow(true));
        Assert.Sequence(m_Atlas, ExpectTheMeadow());
    }
}
