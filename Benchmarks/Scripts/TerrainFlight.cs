using VornaEngine;

/// Makes a terrain of 513 x 513 heights over 512 x 60 x 512 units, painted with five splats and drawn with a pixel
/// error of 5 and the base map beyond 200, then flies its camera round a fixed loop 20 units above the ground and
/// times the frames. While editing, it writes a 64 x 64 block of heights at a new place every frame.
public class TerrainFlight : MonoBehaviour {
    const int kResolution = 513;
    const float kWidth = 512, kHeight = 60, kFlightHeight = 20;
    const int kBlock = 64;

    public bool editing;
    /// Plants 10,000 trees of two kinds, drawn as meshes to 40 (at most 50), with a cross-fade of 10 and billboards to
    /// 1,000, and a layer of waving grass drawn to 80.
    public bool forest;

    readonly FrameTimer m_Timer = new FrameTimer();
    TerrainData m_Data;
    float[,] m_Block;
    int m_Frame;

    static float Ground(int x, int y)
    {
        return 0.45f + 0.25f * Mathf.Sin(x * 0.021f) * Mathf.Cos(y * 0.017f) +
               0.08f * Mathf.Sin(x * 0.11f + y * 0.07f) + 0.02f * Mathf.Cos(x * 0.37f - y * 0.29f);
    }

    static Texture2D MakeSplat(Color color)
    {
        var texture = new Texture2D(64, 64, TextureFormat.RGB24, true);
        var pixels = new Color[64 * 64];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = color * (0.8f + 0.2f * ((i * 7919) % 13) / 12);
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    void Start()
    {
        Time.captureFramerate = 60;
        // Batch mode's view is only 128 pixels square, which would pick far coarser patches than a window does.
        Screen.SetResolution(640, 480, false);
        m_Data = new TerrainData();
        m_Data.heightmapResolution = kResolution;
        m_Data.size = new Vector3(kWidth, kHeight, kWidth);
        var heights = new float[kResolution, kResolution];
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x)
                heights[y, x] = Ground(x, y);
        m_Data.SetHeights(0, 0, heights);

        Color[] colors = { new Color(0.3f, 0.6f, 0.2f), new Color(0.8f, 0.7f, 0.5f), new Color(0.5f, 0.5f, 0.5f),
                           new Color(0.4f, 0.3f, 0.2f), new Color(0.9f, 0.9f, 0.9f) };
        var splats = new SplatPrototype[colors.Length];
        for (int i = 0; i < splats.Length; ++i)
            splats[i] = new SplatPrototype { texture = MakeSplat(colors[i]), tileSize = new Vector2(15, 15) };
        m_Data.splatPrototypes = splats;

        var terrain = new GameObject("Terrain").AddComponent<Terrain>();
        if (terrain == null) {
            // Without a figure the workload reports its failure.
            enabled = false;
            Application.Quit();
            return;
        }
        terrain.heightmapPixelError = 5;
        terrain.basemapDistance = 200;
        terrain.lighting = TerrainLighting.Pixel;
        if (forest)
            PlantForest(terrain);
        terrain.terrainData = m_Data;

        m_Block = new float[kBlock, kBlock];
        for (int y = 0; y < kBlock; ++y)
            for (int x = 0; x < kBlock; ++x)
                m_Block[y, x] = 0.5f + 0.1f * Mathf.Sin(x * 0.2f) * Mathf.Sin(y * 0.2f);
        Fly();
    }

    static GameObject MakeTreePrefab(PrimitiveType shape, string shader)
    {
        GameObject prefab = GameObject.CreatePrimitive(shape);
        prefab.GetComponent<MeshRenderer>().sharedMaterial = new Material(Shader.Find(shader));
        prefab.active = false;
        return prefab;
    }

    void PlantForest(Terrain terrain)
    {
        m_Data.treePrototypes = new[] {
            new TreePrototype { prefab = MakeTreePrefab(PrimitiveType.Cylinder, "Nature/Soft Occlusion Bark"),
                                bendFactor = 1 },
            new TreePrototype { prefab = MakeTreePrefab(PrimitiveType.Capsule, "Nature/Soft Occlusion Leaves"),
                                bendFactor = 1 },
        };
        var trees = new TreeInstance[10000];
        var random = new System.Random(1013);
        for (int i = 0; i < trees.Length; ++i)
            trees[i] = new TreeInstance { position = new Vector3((float)random.NextDouble(), 0, (float)random.NextDouble()),
                                          widthScale = 3, heightScale = 4, color = new Color32(255, 255, 255, 255),
                                          lightmapColor = new Color32(255, 255, 255, 255), index = i % 2 };
        m_Data.treeInstances = trees;
        m_Data.RecalculateTreePositions();
        terrain.treeBillboardDistance = 40;
        terrain.treeCrossFadeLength = 10;
        terrain.treeDistance = 1000;
        terrain.treeMaximumFullLODCount = 50;

        // A few tufts in every cell of a unit square.
        m_Data.detailResolution = (int)kWidth;
        m_Data.detailPrototypes = new[] { new DetailPrototype { prototypeTexture = MakeSplat(new Color(0.3f, 0.7f, 0.2f)),
                                                                renderMode = DetailRenderMode.GrassBillboard,
                                                                minWidth = 0.5f, maxWidth = 1, minHeight = 0.4f,
                                                                maxHeight = 0.8f } };
        var tufts = new int[(int)kWidth, (int)kWidth];
        for (int y = 0; y < (int)kWidth; ++y)
            for (int x = 0; x < (int)kWidth; ++x)
                tufts[y, x] = 2 + (x * 7 + y * 13) % 3;
        m_Data.SetDetailLayer(0, 0, 0, tufts);
        terrain.detailObjectDistance = 80;
    }

    /// A circle of radius 180 round the middle, a little over a degree a frame, looking along the way ahead.
    void Fly()
    {
        float angle = m_Frame * 0.02f;
        var centre = new Vector3(kWidth / 2, 0, kWidth / 2);
        Vector3 place = centre + new Vector3(180 * Mathf.Cos(angle), 0, 180 * Mathf.Sin(angle));
        Vector3 ahead = centre + new Vector3(180 * Mathf.Cos(angle + 0.3f), 0, 180 * Mathf.Sin(angle + 0.3f));
        place.y = m_Data.GetInterpolatedHeight(place.x / kWidth, place.z / kWidth) + kFlightHeight;
        ahead.y = place.y - 10;
        transform.position = place;
        transform.LookAt(ahead);
    }

    void Update()
    {
        ++m_Frame;
        Fly();
        if (editing) {
            // Strides of 17 through a grid of 7 x 7 places, so that no two frames in a row write the same one.
            const int kSide = (kResolution - kBlock) / kBlock;
            int place = m_Frame * 17 % (kSide * kSide);
            m_Data.SetHeights(place % kSide * kBlock, place / kSide * kBlock, m_Block);
        }
        m_Timer.Tick();
    }
}
