using System.Collections;
using VornaEngine;

public class TerrainCollisions : GameTest {
    static readonly Vector3 Size = new Vector3(32, 10, 32);

    /// 33 x 33 samples over 32 x 10 x 32, rising along x from 0.1 to 0.5 of the height.
    static TerrainData MakeRamp()
    {
        var data = new TerrainData();
        data.size = Size;
        var heights = new float[33, 33];
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[y, x] = 0.1f + 0.4f * x / 32;
        data.SetHeights(0, 0, heights);
        return data;
    }

    static TerrainCollider MakeGround(TerrainData data, Vector3 corner)
    {
        var ground = new GameObject("Ground");
        ground.transform.position = corner;
        var collider = ground.AddComponent<TerrainCollider>();
        collider.terrainData = data;
        return collider;
    }

    public IEnumerator ABodyRestsOnTheGroundAlsoAfterNewHeights()
    {
        TerrainData data = MakeRamp();
        Vector3 corner = new Vector3(-200, 5, 0);
        TerrainCollider ground = MakeGround(data, corner);
        GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.transform.position = corner + new Vector3(8, 20, 16);
        box.AddComponent<Rigidbody>();
        yield return new WaitForSeconds(2);
        Assert.Near(corner.y + data.GetInterpolatedHeight(0.25f, 0.5f) + 0.5f, box.transform.position.y, 0.05f);

        data.SetHeights(0, 0, new float[33, 33]);
        box.rigidbody.WakeUp();
        yield return new WaitForSeconds(2);
        Assert.Near(corner.y + 0.5f, box.transform.position.y, 0.05f);
        Destroy(box);
        Destroy(ground.gameObject);
    }

    public void AHitsTextureCoordinatesRunFromZeroToOneAcrossTheTerrain()
    {
        Vector3 corner = new Vector3(100, -50, 50);
        TerrainCollider ground = MakeGround(MakeRamp(), corner);
        foreach (Vector2 place in new[] { new Vector2(0.5f, 0.5f), new Vector2(8, 24), new Vector2(31.5f, 16) }) {
            RaycastHit hit;
            Vector3 above = corner + new Vector3(place.x, 50, place.y);
            Assert.That(Physics.Raycast(above, Vector3.down, out hit), "No hit at " + place);
            Assert.That(hit.collider == ground, "The hit names another collider");
            Assert.Near(new Vector2(place.x / Size.x, place.y / Size.z), hit.textureCoord, 1e-4f);
        }
        Destroy(ground.gameObject);
    }

    public void TreesBlockAsTheirPrefabsCapsulesAndNameTheTerrainsCollider()
    {
        GameObject prefab = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        prefab.transform.position = new Vector3(0, -1000, 0);
        TerrainData data = MakeRamp();
        data.treePrototypes = new[] { new TreePrototype { prefab = prefab } };
        var tree = new TreeInstance { position = new Vector3(0.5f, 0.3f, 0.5f), widthScale = 1, heightScale = 1 };
        data.treeInstances = new[] { tree };
        Vector3 corner = new Vector3(0, 200, 300);
        TerrainCollider ground = MakeGround(data, corner);

        // Along the ground at the trunk's middle, 3 above the corner.
        RaycastHit hit;
        Vector3 start = corner + new Vector3(1, 3, 16);
        Assert.That(Physics.Raycast(start, Vector3.right, out hit, 40), "The tree does not block");
        Assert.That(hit.collider == ground, "The tree's hit names another collider");
        Assert.Near(corner.x + 15.5f, hit.point.x, 1e-3f);
        Destroy(ground.gameObject);
        Destroy(prefab);
    }
}
