using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Notes every change that its terrain data announces.
public class TerrainListener : MonoBehaviour {
    public readonly List<int> Heard = new List<int>();

    void OnTerrainChanged(int flags) => Heard.Add(flags);
}

public class Terrains : GameTest {
    const string OutOfBounds = "Trying to access out-of-bounds terrain height information.";
    const float ByteStep = 1 / 255f;

    static SplatPrototype Splat(float tile) =>
        new SplatPrototype { texture = new Texture2D(4, 4), tileSize = new Vector2(tile, tile) };

    public void StartsAsAFlatGridOf33By33Samples()
    {
        var data = new TerrainData();
        Assert.Equal(33, data.heightmapResolution);
        Assert.Equal(33, data.heightmapWidth);
        Assert.Equal(33, data.heightmapHeight);
        Assert.Near(Vector3.one, data.heightmapScale);
        Assert.Near(new Vector3(32, 1, 32), data.size);
        Assert.Equal(1, data.mipLevels);
        // One root patch over four of the finest level.
        Assert.Equal(5, data.GetTotalPatchCount());
        float[,] heights = data.GetHeights(0, 0, 33, 33);
        Assert.That(heights.GetLength(0) == 33 && heights.GetLength(1) == 33);
        foreach (float height in heights)
            Assert.Equal(0f, height);
    }

    public void GivesBackTheHeightsItWasGiven()
    {
        var data = new TerrainData { size = new Vector3(64, 10, 64) };
        Assert.Near(new Vector3(2, 10, 2), data.heightmapScale);

        // Two rows of constant y, three samples along x, from (4, 5); values beyond 0..1 are clamped.
        data.SetHeights(4, 5, new float[,] { { 0, 0.25f, 0.5f }, { 0.75f, 1, 2 } });
        // Stored in steps of 1/32766.
        float[,] read = data.GetHeights(4, 5, 3, 2);
        float[] expected = { 0, 0.25f, 0.5f, 0.75f, 1, 1 };
        int at = 0;
        foreach (float height in read)
            Assert.Near(expected[at++], height, 1 / 32766f);
        Assert.Near(5, data.GetHeight(6, 5));
        Assert.Near(7.5f, data.GetHeight(4, 6), 10 / 32766f);
        // A sample's normalised height is its place across the grid, 1/32 of the way per sample.
        Assert.Near(10, data.GetInterpolatedHeight(5 / 32f, 6 / 32f));
        Assert.Near(0, data.GetSteepness(30 / 32f, 30 / 32f));
        Assert.Near(Vector3.up, data.GetInterpolatedNormal(30 / 32f, 30 / 32f));
        // Beyond the grid its edge holds, however far.
        data.SetHeights(32, 32, new float[,] { { 0.5f } });
        Assert.Near(5, data.GetInterpolatedHeight(float.MaxValue, 1e30f));
        Assert.Near(0, data.GetInterpolatedHeight(-1e30f, float.NegativeInfinity));
    }

    public void RefusesHeightsOutsideTheGridBeforeChangingAny()
    {
        var data = new TerrainData();
        data.SetHeights(30, 30, new float[,] { { 0.5f } });
        foreach (int[] rectangle in new[] { new[] { -1, 0, 1, 1 }, new[] { 0, -1, 1, 1 }, new[] { 0, 0, -1, 1 },
                                            new[] { 0, 0, 1, -1 }, new[] { 30, 0, 4, 1 }, new[] { 0, 33, 1, 1 },
                                            new[] { int.MaxValue, 0, 2, 1 } })
            Assert.Throws<VornaException>(() => data.GetHeights(rectangle[0], rectangle[1], rectangle[2], rectangle[3]),
                                          OutOfBounds);
        Assert.Throws<VornaException>(() => data.SetHeights(30, 30, new float[4, 4]), OutOfBounds);
        Assert.Throws<VornaException>(() => data.SetHeightsDelayLOD(-1, 30, new float[1, 1]), OutOfBounds);
        Assert.Throws<NullReferenceException>(() => data.SetHeights(0, 0, null));
        Assert.Near(0.5f, data.GetHeights(30, 30, 1, 1)[0, 0]);
    }

    public void RefusesPatchesOutsideTheQuadtree()
    {
        var data = new TerrainData();
        Assert.Equal(0f, data.GetMaximumHeightError(1, 1, 0));
        Assert.Near(new Vector3(16, 0, 16), data.GetBounds(0, 0, 1).center);
        foreach (int[] patch in new[] { new[] { 2, 0, 0 }, new[] { 0, -1, 0 }, new[] { 1, 0, 1 }, new[] { 0, 0, 2 },
                                        new[] { 0, 0, -1 } }) {
            Assert.Throws<ArgumentException>(() => data.GetMaximumHeightError(patch[0], patch[1], patch[2]));
            Assert.Throws<ArgumentException>(() => data.GetBounds(patch[0], patch[1], patch[2]));
        }
    }

    public void TellsItsUsersWhatChanged()
    {
        var data = new TerrainData { alphamapResolution = 16, detailResolution = 32 };
        var user = new GameObject("User").AddComponent<TerrainListener>();
        data.AddUser(user.gameObject);
        data.AddUser(user.gameObject);

        data.SetHeights(0, 0, new float[1, 1]);
        data.SetHeightsDelayLOD(0, 0, new float[1, 1]);
        data.splatPrototypes = new[] { Splat(10) };
        data.SetAlphamaps(0, 0, new float[1, 1, 1]);
        data.detailPrototypes = new[] { new DetailPrototype() };
        data.SetDetailLayer(0, 0, 0, new int[1, 1]);
        data.treePrototypes = new[] { new TreePrototype() };
        data.treeInstances = new TreeInstance[0];
        data.UpdateUsers(77);
        Assert.Sequence(new[] { 1, 32, 8, 16, 2, 4, 2, 4, 77 }, user.Heard);

        data.RemoveUser(user.gameObject);
        data.UpdateUsers(1);
        Assert.Equal(9, user.Heard.Count);
    }

    public void ATerrainThatStopsLeavesItsGameObjectListening()
    {
        var data = new TerrainData();
        var ground = new GameObject("Ground");
        var listener = ground.AddComponent<TerrainListener>();
        ground.AddComponent<TerrainCollider>().terrainData = data;
        var terrain = ground.AddComponent<Terrain>();
        terrain.terrainData = data;
        terrain.enabled = false;
        terrain.terrainData = new TerrainData();
        data.splatPrototypes = new[] { Splat(10) };
        Assert.Sequence(new[] { 8 }, listener.Heard);
        Destroy(ground);
    }

    public void ComputesDelayedDetailOnlyWhenAsked()
    {
        var data = new TerrainData();
        var user = new GameObject("User").AddComponent<TerrainListener>();
        data.AddUser(user.gameObject);
        data.SetHeightsDelayLOD(0, 0, new float[,] { { 1 } });
        Assert.Equal(float.PositiveInfinity, data.GetMaximumHeightError(0, 0, 0));
        int[] computed = data.ComputeDelayedLod();
        // The finest patch at the corner, then the root.
        Assert.Sequence(new[] { 0, 4 }, computed);
        Assert.Equal(0f, data.GetMaximumHeightError(0, 0, 0));
        Assert.That(data.GetMaximumHeightError(0, 0, 1) > 0, "The root keeps no error for the raised corner");
        Assert.Sequence(new[] { 32 }, user.Heard);
        Assert.Equal(0, data.ComputeDelayedLod().Length);
    }

    public void PaintsWithWeightsOfEachSplat()
    {
        var data = new TerrainData { alphamapResolution = 16 };
        data.splatPrototypes = new[] { Splat(10), Splat(20) };
        Assert.Equal(2, data.alphamapLayers);
        Assert.Equal(1, data.alphamapTextureCount);
        Assert.Near(new Vector2(20, 20), data.splatPrototypes[1].tileSize);
        // A new map is all of the first splat.
        float[,,] fresh = data.GetAlphamaps(5, 5, 1, 1);
        Assert.That(fresh[0, 0, 0] == 1 && fresh[0, 0, 1] == 0, "A new map is not all of the first splat");

        data.SetAlphamaps(2, 3, new float[,,] { { { 0.25f, 0.75f }, { 1, 0 } } });
        float[,,] read = data.GetAlphamaps(2, 3, 2, 1);
        Assert.Near(0.25f, read[0, 0, 0], ByteStep);
        Assert.Near(0.75f, read[0, 0, 1], ByteStep);
        Assert.Near(1, read[0, 1, 0], ByteStep);

        Assert.That(data.GetAlphamapTexture(0) != null);
        Assert.That(data.GetAlphamapTexture(1) == null && data.GetAlphamapTexture(-1) == null);
        Assert.Throws<ArgumentException>(() => data.SetAlphamaps(0, 0, new float[1, 1, 3]));
        Assert.Throws<ArgumentException>(() => data.GetAlphamaps(0, 0, -1, 1));
        Assert.Throws<NullReferenceException>(() => data.splatPrototypes = null);
        Assert.Throws<NullReferenceException>(() => data.splatPrototypes = new SplatPrototype[] { null });
        Assert.Near(0.25f, data.GetAlphamaps(2, 3, 1, 1)[0, 0, 0], ByteStep);
    }

    public void KeepsDetailCountsPerCell()
    {
        var data = new TerrainData { detailResolution = 64 };
        Assert.Equal(64, data.detailResolution);
        Assert.Equal(8, data.patchCount);
        data.detailPrototypes = new[] { new DetailPrototype { minWidth = 3, healthyColor = Color.red,
                                                              renderMode = DetailRenderMode.VertexLit,
                                                              usePrototypeMesh = true } };
        DetailPrototype prototype = data.detailPrototypes[0];
        Assert.That(prototype.minWidth == 3 && prototype.maxWidth == 2 && prototype.usePrototypeMesh);
        Assert.Near(Color.red, prototype.healthyColor);
        Assert.Equal(DetailRenderMode.VertexLit, prototype.renderMode);

        // Counts beyond a byte are clamped.
        data.SetDetailLayer(3, 4, 0, new int[,] { { 1, 2, 3 }, { 4, 5, 300 } });
        Assert.Sequence(new[] { 1, 2, 3, 4, 5, 255 }, Flatten(data.GetDetailLayer(3, 4, 3, 2, 0)));
        Assert.Sequence(new[] { 0 }, data.GetSupportedLayers(0, 0, 64, 64));
        Assert.That(!data.IsPatchEmpty(0, 0) && data.IsPatchEmpty(7, 7));
        Assert.That(data.IsPatchDirty(0, 0));
        data.ResetDirtyDetails();
        Assert.That(!data.IsPatchDirty(0, 0));

        foreach (int[] patch in new[] { new[] { 8, 0 }, new[] { 0, -1 } })
            Assert.Throws<ArgumentException>(() => data.IsPatchEmpty(patch[0], patch[1]));
        // A layer below 0 is refused, rather than stored as layer 255.
        ExpectLog("Detail index out of bounds in DetailDatabase.SetLayers");
        data.SetDetailLayer(0, 0, -1, new[,] { { 9 } });
        Assert.Equal(0, data.GetDetailLayer(0, 0, 1, 1, 255)[0, 0]);
        Assert.Equal(0, data.GetDetailLayer(0, 0, 1, 1, -1)[0, 0]);
        Assert.Throws<ArgumentException>(() => data.GetDetailLayer(0, 0, -1, 1, 0));
        Assert.Throws<NullReferenceException>(() => data.detailPrototypes = new DetailPrototype[] { null });
        Assert.Equal(1, data.detailPrototypes.Length);
    }

    public void GeneratesTheSameDetailMeshForTheSameCountsUpToTheVertexBudget()
    {
        var data = new TerrainData { detailResolution = 64 };
        data.detailPrototypes = new[] { new DetailPrototype { prototypeTexture = new Texture2D(4, 4),
                                                              renderMode = DetailRenderMode.GrassBillboard } };
        var full = new int[8, 8];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                full[y, x] = 255;
        data.SetDetailLayer(8, 0, 0, full);

        // 64 cells of 255 quads are cut to 12,500 quads of four vertices.
        Mesh first = data.GenerateDetailMesh(1, 0, data.size, false, (int)DetailRenderMode.GrassBillboard);
        Mesh second = data.GenerateDetailMesh(1, 0, data.size, false, (int)DetailRenderMode.GrassBillboard);
        Assert.Equal(50000, first.vertexCount);
        Assert.Sequence(first.vertices, second.vertices);
        Assert.That(data.GenerateDetailMesh(1, 0, data.size, false, (int)DetailRenderMode.Grass) == null);
        Assert.That(data.GenerateDetailMesh(0, 0, data.size, false, (int)DetailRenderMode.GrassBillboard) == null);
    }

    public void RefusesDetailRenderersThatAreDisposedOrHaveNoCamera()
    {
        var data = new TerrainData();
        var renderer = new DetailRenderer(data, Vector3.zero);
        Assert.Throws<NullReferenceException>(() => renderer.Render(null, new Light[0], 50, false, 0));
        renderer.ReloadAllDetails();
        renderer.Dispose();
        Assert.Throws<NullReferenceException>(() => renderer.ReloadDirtyDetails());
    }

    public void KeepsTreesOnTheTerrain()
    {
        var data = new TerrainData();
        var prefab = new GameObject("Fir");
        data.treePrototypes = new[] { new TreePrototype { prefab = prefab, bendFactor = 2 } };
        Assert.That(data.treePrototypes[0].prefab == prefab && data.treePrototypes[0].bendFactor == 2);

        // Positions are kept on the terrain, and indices within the prototypes.
        data.treeInstances = new[] { new TreeInstance { position = new Vector3(0.5f, -1, 2), widthScale = 1.5f,
                                                        heightScale = 2, color = new Color32(10, 20, 30, 40),
                                                        index = 5 } };
        TreeInstance tree = data.treeInstances[0];
        Assert.Near(new Vector3(0.5f, 0, 1), tree.position);
        Assert.That(tree.widthScale == 1.5f && tree.heightScale == 2 && tree.index == 0);
        Assert.Equal(new Color32(10, 20, 30, 40), tree.color);
        Assert.Throws<NullReferenceException>(() => data.treeInstances = null);
        Assert.Throws<NullReferenceException>(() => data.treePrototypes = null);
        ExpectLog("only implemented in editor");
        data.RemoveTreePrototype(0);
        Assert.Equal(1, data.treePrototypes.Length);
    }

    public void ACollidersDataMayBeTakenAway()
    {
        var data = new TerrainData();
        var collider = new GameObject("Ground").AddComponent<TerrainCollider>();
        collider.terrainData = data;
        Assert.That(collider.terrainData == data);
        collider.terrainData = null;
        Assert.That(collider.terrainData == null);
    }

    public void ARendererRefusesWhatItCannotDraw()
    {
        var camera = new GameObject("Eye").AddComponent<Camera>();
        var data = new TerrainData();
        var renderer = new TerrainRenderer(data, Vector3.zero);
        Assert.That(renderer.terrainData == data);
        Assert.Throws<NullReferenceException>(() => renderer.RenderStep1(null, 1, 0, 5, 100));
        foreach (int lighting in new[] { -1, 3 })
            Assert.Throws<ArgumentException>(() => renderer.RenderStep1(camera, lighting, 0, 5, 100));
        renderer.RenderStep1(camera, 1, 0, 5, 100);
        renderer.RenderStep2();
        renderer.RenderStep3(camera, 0, 100, true);

        renderer.Dispose();
        Assert.Throws<NullReferenceException>(() => renderer.ReloadAll());
        Assert.Throws<NullReferenceException>(() => renderer.RenderStep2());
        renderer.Dispose();
    }

    public IEnumerator ATerrainTakesUpChangesAtTheCullOfACameraThatSeesIt()
    {
        var others = Array.ConvertAll(FindObjectsOfType(typeof(Camera)), found => (Camera)found);
        foreach (Camera other in others)
            other.enabled = false;
        var eye = new GameObject("Eye").AddComponent<Camera>();
        eye.cullingMask = 1;
        eye.transform.position = new Vector3(16, 40, -20);
        eye.transform.LookAt(new Vector3(16, 0, 16));
        var data = new TerrainData { alphamapResolution = 16 };
        data.splatPrototypes = new[] { Splat(10), Splat(5) };
        var tiles = new[] { new GameObject("West"), new GameObject("East") };
        tiles[1].transform.position = new Vector3(32, 0, 0);
        var terrains = Array.ConvertAll(tiles, tile => tile.AddComponent<Terrain>());
        foreach (Terrain terrain in terrains)
            terrain.terrainData = data;
        terrains[0].SetNeighbors(null, null, terrains[1], null);
        terrains[1].SetNeighbors(terrains[0], null, null, null);
        yield return null;

        // New weights: the base map is made again at the next cull, but only by a terrain that the camera sees.
        tiles[0].layer = tiles[1].layer = 9;
        data.SetAlphamaps(0, 0, new float[,,] { { { 0, 1 } } });
        yield return null;
        Assert.That(data.RecalculateBaseMapIfDirty(), "A terrain on a layer that the camera does not see was culled");
        tiles[0].layer = tiles[1].layer = 0;

        // Data of a new resolution, edits and a tile that leaves: each cull draws from nodes of the data as it is.
        data.heightmapResolution = 65;
        data.SetHeights(10, 10, new float[,] { { 1, 1 }, { 1, 1 } });
        data.SetHeightsDelayLOD(40, 40, new float[,] { { 0.5f } });
        data.SetAlphamaps(0, 0, new float[,,] { { { 1, 0 } } });
        yield return null;
        Assert.That(!data.RecalculateBaseMapIfDirty(), "The base map was not made again");
        data.ComputeDelayedLod();
        terrains[1].enabled = false;
        yield return null;
        terrains[1].enabled = true;
        terrains[0].lighting = TerrainLighting.Pixel;
        yield return null;
        Destroy(data);
        yield return null;
        Assert.That(terrains[0].terrainData == null);
        Destroy(eye.gameObject);
        foreach (Camera other in others)
            other.enabled = true;
    }

    static int CountMeshes() => FindObjectsOfTypeAll(typeof(Mesh)).Length;

    public IEnumerator ATerrainReturnsToNormalDetailOnceDelayedErrorsAreComputed()
    {
        var others = Array.ConvertAll(FindObjectsOfType(typeof(Camera)), found => (Camera)found);
        foreach (Camera other in others)
            other.enabled = false;
        var eye = new GameObject("Eye").AddComponent<Camera>();
        eye.transform.position = new Vector3(32, 200, 32);
        eye.transform.LookAt(new Vector3(32, 0, 32));
        var data = new TerrainData { heightmapResolution = 65, size = new Vector3(64, 10, 64) };
        var terrain = new GameObject("Flat").AddComponent<Terrain>();
        terrain.terrainData = data;
        yield return null;
        // A flat terrain far below is one patch.
        int coarse = CountMeshes();

        // Flat still, but edited with delay, then repainted, which builds the patches anew; and once with the terrain
        // enabled again in between.
        foreach (bool reenable in new[] { false, true }) {
            data.SetHeightsDelayLOD(8, 8, new float[4, 4]);
            data.splatPrototypes = new[] { Splat(10) };
            if (reenable) {
                yield return null;
                terrain.enabled = false;
                terrain.enabled = true;
            }
            yield return null;
            Assert.That(CountMeshes() > coarse, "The delayed edit was not drawn at full detail");
            data.ComputeDelayedLod();
            yield return null;
            Assert.Equal(coarse, CountMeshes());
        }

        Destroy(terrain.gameObject);
        Destroy(eye.gameObject);
        foreach (Camera other in others) {
            if (other != null)
                other.enabled = true;
        }
    }

    static IEnumerable<T> Flatten<T>(T[,] grid)
    {
        foreach (T value in grid)
            yield return value;
    }
}
