using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

public class TerrainTrees : GameTest {
    static TreeInstance Tree(float x, float z, int index = 0) =>
        new TreeInstance { position = new Vector3(x, 0.9f, z), widthScale = 1, heightScale = 1, index = index };

    static TerrainData MakeData()
    {
        var data = new TerrainData { size = new Vector3(32, 600, 32) };
        data.treePrototypes = new[] { new TreePrototype { bendFactor = 1 }, new TreePrototype { bendFactor = 1 } };
        return data;
    }

    public void AnAddedTreeStandsOnTheGroundAndKeepsWhatWasRecalculated()
    {
        TerrainData data = MakeData();
        data.treeInstances = new[] { Tree(0.25f, 0.25f) };
        Assert.That(data.HasTreeInstances());
        var heights = new float[33, 33];
        for (int y = 0; y < 33; y++)
            for (int x = 0; x < 33; x++)
                heights[y, x] = 0.25f;
        data.SetHeights(0, 0, heights);
        data.RecalculateTreePositions();

        data.AddTree(Tree(0.5f, 0.5f, 7));

        TreeInstance[] trees = data.treeInstances;
        Assert.Equal(2, trees.Length);
        // The first tree keeps the height that the recalculation gave it, though the tree database never saw it.
        Assert.Near(0.25f, trees[0].position.y, 1e-4f);
        Assert.Near(0.25f, trees[1].position.y, 1e-4f);
        Assert.Equal(1, trees[1].index);
    }

    public void RemovingCountsTheTreesThatWentAndKeepsTheOthersInOrder()
    {
        TerrainData data = MakeData();
        data.treeInstances = new[] { Tree(0.5f, 0.5f), Tree(0.1f, 0.1f, 1), Tree(0.52f, 0.5f, 1), Tree(0.9f, 0.9f),
                                     Tree(0.5f, 0.48f) };
        Assert.Equal(2, data.RemoveTrees(new Vector2(0.5f, 0.5f), 0.05f, 0));
        Assert.Equal(0, data.RemoveTrees(new Vector2(0.3f, 0.7f), 0.05f, -1));
        Assert.Equal(1, data.RemoveTrees(new Vector2(0.5f, 0.5f), 0.05f, -1));
        TreeInstance[] left = data.treeInstances;
        Assert.Equal(2, left.Length);
        Assert.Near(new Vector3(0.1f, 0, 0.1f), new Vector3(left[0].position.x, 0, left[0].position.z));
        Assert.Near(new Vector3(0.9f, 0, 0.9f), new Vector3(left[1].position.x, 0, left[1].position.z));
        Assert.Equal(2, data.RemoveTrees(Vector2.zero, 2, -1));
        Assert.That(!data.HasTreeInstances());
    }

    public void APrototypeThatCannotBeDrawnKeepsItsIndexAndSaysWhy()
    {
        TerrainData data = MakeData();
        var fir = new GameObject("Fir");
        data.treePrototypes = new[] { new TreePrototype { bendFactor = 1 },
                                      new TreePrototype { prefab = fir, bendFactor = 2 } };
        data.treeInstances = new[] { Tree(0.5f, 0.5f, 1) };
        ExpectLog("A tree couldn't be loaded because the prefab is missing");
        ExpectLog("The tree Fir couldn't be instanced because the prefab contains no valid mesh renderer");
        data.RefreshTreePrototypes();
        data.RefreshTreeInstances();
        Assert.Equal(1, data.treeInstances[0].index);
        Assert.That(data.treePrototypes[1].prefab == fir);
    }

    static HashSet<int> MeshIDs() =>
        new HashSet<int>(Array.ConvertAll(FindObjectsOfTypeAll(typeof(Mesh)), mesh => mesh.GetInstanceID()));

    /// How many of the meshes are gone now.
    static int CountGone(HashSet<int> meshes)
    {
        HashSet<int> now = MeshIDs();
        int gone = 0;
        foreach (int mesh in meshes)
            gone += now.Contains(mesh) ? 0 : 1;
        return gone;
    }

    /// The only cameras, high above the middle of the grass and seeing only a layer each.
    static Camera[] LookDown(params int[] layers)
    {
        var eyes = new Camera[layers.Length];
        for (int i = 0; i < layers.Length; ++i) {
            eyes[i] = new GameObject("Eye").AddComponent<Camera>();
            eyes[i].transform.position = new Vector3(32, 80, 32);
            eyes[i].transform.LookAt(new Vector3(32, 0, 32));
            eyes[i].cullingMask = 1 << layers[i];
            eyes[i].depth = i;
        }
        return eyes;
    }

    static Camera[] DisableCameras()
    {
        var others = Array.ConvertAll(FindObjectsOfType(typeof(Camera)), found => (Camera)found);
        foreach (Camera other in others)
            other.enabled = false;
        return others;
    }

    /// Those of the cameras that are still there: the eyes of an earlier test may be about to go.
    static void EnableCameras(Camera[] cameras)
    {
        foreach (Camera camera in cameras) {
            if (camera != null)
                camera.enabled = true;
        }
    }

    /// Grass in every cell of 4 x 4 patches of 64 x 64 units.
    static TerrainData MakeMeadow(DetailPrototype tuft)
    {
        var data = new TerrainData { size = new Vector3(64, 10, 64), detailResolution = 32 };
        data.detailPrototypes = new[] { tuft };
        var counts = new int[32, 32];
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                counts[y, x] = 1;
        data.SetDetailLayer(0, 0, 0, counts);
        return data;
    }

    static Terrain AddTerrain(TerrainData data, int layer)
    {
        var terrain = new GameObject("Meadow").AddComponent<Terrain>();
        terrain.gameObject.layer = layer;
        terrain.detailObjectDistance = 200;
        terrain.terrainData = data;
        return terrain;
    }

    // All the grass in view of a camera high above: one mesh a patch.
    public IEnumerator ATerrainRemakesTheGrassThatChangedAndLetsItAllGoWhenDisabled()
    {
        Camera[] others = DisableCameras();
        Camera eye = LookDown(0)[0];
        var tuft = new DetailPrototype { prototypeTexture = new Texture2D(4, 4), renderMode = DetailRenderMode.Grass };
        TerrainData data = MakeMeadow(tuft);
        HashSet<int> before = MeshIDs();
        Terrain terrain = AddTerrain(data, 0);
        yield return null;
        HashSet<int> drawn = MeshIDs();
        drawn.ExceptWith(before);
        int ground = drawn.Count - 16;
        Assert.That(ground > 0, drawn.Count + " meshes were made for the ground and 16 patches of grass");

        // New counts in one patch: only its mesh is made again.
        data.SetDetailLayer(0, 0, 0, new[,] { { 3 } });
        yield return null;
        Assert.Equal(1, CountGone(drawn));

        // New prototypes: every patch is made again, the ground stays.
        drawn = MeshIDs();
        drawn.ExceptWith(before);
        data.detailPrototypes = new[] { tuft };
        yield return null;
        Assert.Equal(16, CountGone(drawn));

        drawn = MeshIDs();
        drawn.ExceptWith(before);
        terrain.enabled = false;
        yield return null;
        Assert.Equal(drawn.Count, CountGone(drawn));

        Destroy(terrain.gameObject);
        Destroy(data);
        Destroy(eye.gameObject);
        EnableCameras(others);
    }

    // Two tiles of one data on layers that one camera each sees: each tile remakes the patch that changed.
    public IEnumerator TilesOfOneDataThatDifferentCamerasSeeEachRemakeTheGrassThatChanged()
    {
        Camera[] others = DisableCameras();
        Camera[] eyes = LookDown(8, 9);
        var tuft = new DetailPrototype { prototypeTexture = new Texture2D(4, 4), renderMode = DetailRenderMode.Grass };
        TerrainData data = MakeMeadow(tuft);
        HashSet<int> before = MeshIDs();
        Terrain first = AddTerrain(data, 8), second = AddTerrain(data, 9);
        yield return null;
        HashSet<int> drawn = MeshIDs();
        drawn.ExceptWith(before);

        data.SetDetailLayer(0, 0, 0, new[,] { { 3 } });
        yield return null;
        Assert.Equal(2, CountGone(drawn));

        Destroy(first.gameObject);
        Destroy(second.gameObject);
        Destroy(data);
        foreach (Camera eye in eyes)
            Destroy(eye.gameObject);
        EnableCameras(others);
    }
}
