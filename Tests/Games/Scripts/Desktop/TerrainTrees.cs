using System.Collections;
using VornaEngine;

public class TerrainTrees : GameTest {
    static readonly Color kClear = new Color(1, 0, 1);
    static readonly Color kLeaf = new Color(0.1f, 0.7f, 0.1f);
    const float kTreeWidth = 4, kTreeHeight = 8;

    /// A flat card of leaves, 4 wide and 8 tall, facing down z; its texture has a gap from a quarter to three eighths
    /// of the way across, that is from 1.5 to 0.5 left of its middle.
    static GameObject MakeLeafCard()
    {
        var pixels = new Color[8 * 8];
        for (int i = 0; i < pixels.Length; ++i) {
            int column = i % 8;
            pixels[i] = column == 1 || column == 2 ? new Color(0, 0, 0, 0) : new Color(kLeaf.r, kLeaf.g, kLeaf.b, 1);
        }
        var texture = new Texture2D(8, 8, TextureFormat.ARGB32, false);
        texture.SetPixels(pixels);
        texture.Apply();

        float half = kTreeWidth / 2;
        var mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(-half, 0, 0), new Vector3(half, 0, 0), new Vector3(-half, kTreeHeight, 0),
                                new Vector3(half, kTreeHeight, 0) };
        mesh.normals = new[] { -Vector3.forward, -Vector3.forward, -Vector3.forward, -Vector3.forward };
        mesh.uv = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
        mesh.triangles = new[] { 0, 2, 1, 2, 3, 1 };
        mesh.RecalculateBounds();

        var leaves = new Material(Shader.Find("Nature/Soft Occlusion Leaves"));
        leaves.SetTexture("_MainTex", texture);
        var prefab = new GameObject("Leaf card");
        prefab.AddComponent<MeshFilter>().mesh = mesh;
        prefab.AddComponent<MeshRenderer>().material = leaves;
        prefab.active = false;
        return prefab;
    }

    /// Flat ground 200 units square round the origin, its surface at y = 0, with an unbending tree at the x and z of
    /// each place, scaled by its y.
    static Terrain MakeForest(params Vector3[] places)
    {
        const float kSide = 200;
        var data = new TerrainData { size = new Vector3(kSide, 10, kSide) };
        data.treePrototypes = new[] { new TreePrototype { prefab = MakeLeafCard(), bendFactor = 0 } };
        var trees = new TreeInstance[places.Length];
        for (int i = 0; i < places.Length; ++i)
            trees[i] =
                new TreeInstance { position = new Vector3(places[i].x / kSide + 0.5f, 0, places[i].z / kSide + 0.5f),
                                   widthScale = places[i].y, heightScale = places[i].y,
                                   color = new Color32(255, 255, 255, 255),
                                   lightmapColor = new Color32(255, 255, 255, 255) };
        data.treeInstances = trees;

        var ground = new GameObject("Forest");
        ground.transform.position = new Vector3(-kSide / 2, 0, -kSide / 2);
        Terrain terrain = ground.AddComponent<Terrain>();
        terrain.lighting = TerrainLighting.Vertex;
        terrain.treeBillboardDistance = 30;
        terrain.treeCrossFadeLength = 5;
        terrain.treeDistance = 500;
        terrain.terrainData = data;
        return terrain;
    }

    static Camera MakeCamera(Vector3 position, Quaternion rotation)
    {
        var camera = new GameObject("Camera").AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = kClear;
        camera.transform.position = position;
        camera.transform.rotation = rotation;
        return camera;
    }

    static Color ColorAt(Camera camera, Vector3 point)
    {
        Vector3 pixel = camera.WorldToScreenPoint(point);
        var texel = new Texture2D(1, 1, TextureFormat.RGB24, false);
        texel.ReadPixels(new Rect(Mathf.Floor(pixel.x), Mathf.Floor(pixel.y), 1, 1), 0, 0);
        return texel.GetPixel(0, 0);
    }

    static void DestroyAll(Terrain terrain, params Component[] others)
    {
        TerrainData data = terrain.terrainData;
        DestroyImmediate(terrain.gameObject);
        DestroyImmediate(data);
        foreach (Component other in others)
            DestroyImmediate(other.gameObject);
    }

    // One tree 10 units ahead, drawn as its mesh, and one twice its size 90 units ahead, drawn as a billboard of the
    // imposter. Both are seen against the sky: leaves at the middle, the clear colour through the gap.
    public IEnumerator ShowTheSameTreeNearAsAMeshAndFarAsABillboard()
    {
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = new Color(0.5f, 0.5f, 0.5f);
        var near = new Vector3(-4, 1, 10);
        var far = new Vector3(8, 2, 90);
        Terrain terrain = MakeForest(near, far);
        Camera camera = MakeCamera(new Vector3(0, 2, 0), Quaternion.identity);
        yield return new WaitForEndOfFrame();

        string problems = "";
        foreach (Vector3 tree in new[] { near, far }) {
            float scale = tree.y;
            var foot = new Vector3(tree.x, 0, tree.z);
            Color middle = ColorAt(camera, foot + new Vector3(0, 0.5f, 0) * kTreeHeight* scale);
            Color gap = ColorAt(camera, foot + new Vector3(-1 * scale, 0.75f * kTreeHeight * scale, 0));
            if (!(middle.g > 0.3f && middle.g > 2 * middle.r && middle.g > 2 * middle.b))
                problems += " The tree at z = " + tree.z + " has " + middle + " at its middle.";
            if (!(gap.r > 0.9f && gap.g < 0.1f && gap.b > 0.9f))
                problems += " The tree at z = " + tree.z + " shows " + gap + " through its gap.";
        }

        RenderSettings.ambientLight = ambient;
        DestroyAll(terrain, camera);
        Assert.That(problems == "", problems);
    }

    // The sun shines forward and down at 45 degrees over a tree 8 tall just behind a camera that looks down ahead of
    // it: the tree is out of view, yet its shadow falls on the ground in view, from its foot to 8 units ahead.
    public IEnumerator ATreeBehindTheCameraShadesTheGroundInView()
    {
        const float kStrength = 0.8f;
        QualityLevel chosen = QualitySettings.currentLevel;
        QualitySettings.currentLevel = QualityLevel.Good;
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = Color.black;
        Terrain terrain = MakeForest(new Vector3(0, 1, 0));
        var floor = new GameObject("Floor");
        floor.AddComponent<MeshFilter>().mesh = (Mesh)Resources.GetBuiltinResource(typeof(Mesh), "Plane.fbx");
        floor.AddComponent<MeshRenderer>().material = new Material(Shader.Find("Diffuse"));
        floor.transform.position = new Vector3(0, 0.05f, 5);
        var sun = new GameObject("Sun").AddComponent<Light>();
        sun.type = LightType.Directional;
        sun.shadows = ShadowType.Hard;
        sun.shadowStrength = kStrength;
        sun.intensity = 0.25f;
        sun.transform.rotation = Quaternion.Euler(45, 0, 0);
        Camera camera = MakeCamera(new Vector3(0, 3, 2.5f), Quaternion.Euler(45, 0, 0));
        yield return new WaitForEndOfFrame();

        Color inShadow = ColorAt(camera, new Vector3(0, 0.05f, 5));
        Color inLight = ColorAt(camera, new Vector3(0, 0.05f, 9.5f));
        string seen = "the ground has " + inLight.r + " in the light and " + inShadow.r + " in the shadow";

        QualitySettings.currentLevel = chosen;
        RenderSettings.ambientLight = ambient;
        DestroyAll(terrain, camera, sun, floor.transform);
        Assert.That(inLight.r > 0.2f && Mathf.Abs(inShadow.r - inLight.r * (1 - kStrength)) < 0.03f, seen);
    }
}
