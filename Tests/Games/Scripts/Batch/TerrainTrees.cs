using System;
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
}
