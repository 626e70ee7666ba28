using System;
using System.Collections;
using VornaEngine;

public class Terrains : GameTest {
    const int kResolution = 129;
    const float kSide = 128, kTall = 20;
    static readonly Color kClear = new Color(1, 0, 1);

    /// Low hills, continuous across every tile, with bumps a few samples wide so that each level has an error.
    static float Ground(float x, float z)
    {
        return 0.3f + 0.1f * Mathf.Sin(x * 0.05f) * Mathf.Cos(z * 0.04f) + 0.02f * Mathf.Sin(x * 0.45f + z * 0.3f);
    }

    static Texture2D MakeSolidTexture(Color color)
    {
        var texture = new Texture2D(8, 8, TextureFormat.RGB24, true);
        var pixels = new Color[64];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = color;
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    static Terrain MakeTile(Vector3 corner, Texture2D splat, TerrainLighting lighting)
    {
        var data = new TerrainData();
        data.heightmapResolution = kResolution;
        data.size = new Vector3(kSide, kTall, kSide);
        var heights = new float[kResolution, kResolution];
        float step = kSide / (kResolution - 1);
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x)
                heights[y, x] = Ground(corner.x + x * step, corner.z + y * step);
        data.SetHeights(0, 0, heights);
        data.splatPrototypes = new[] { new SplatPrototype { texture = splat, tileSize = new Vector2(4, 4) } };

        var tile = new GameObject("Tile");
        tile.transform.position = corner;
        Terrain terrain = tile.AddComponent<Terrain>();
        terrain.lighting = lighting;
        terrain.terrainData = data;
        return terrain;
    }

    static Camera MakeCamera()
    {
        var camera = new GameObject("Camera").AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = kClear;
        return camera;
    }

    static Color[] ReadScreen(out int width, out int height)
    {
        width = Screen.width;
        height = Screen.height;
        var screen = new Texture2D(width, height, TextureFormat.RGB24, false);
        screen.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        return screen.GetPixels();
    }

    static Color ColorAt(Camera camera, Vector3 point)
    {
        Vector3 pixel = camera.WorldToScreenPoint(point);
        var texel = new Texture2D(1, 1, TextureFormat.RGB24, false);
        texel.ReadPixels(new Rect(Mathf.Floor(pixel.x), Mathf.Floor(pixel.y), 1, 1), 0, 0);
        return texel.GetPixel(0, 0);
    }

    static float GroundHeight(float x, float z) => Ground(x, z) * kTall;

    static float Brightness(Color color) => (color.r + color.g + color.b) / 3;

    static void DestroyAll(params Component[] components)
    {
        foreach (Component component in components) {
            var terrain = component as Terrain;
            TerrainData data = terrain != null ? terrain.terrainData : null;
            DestroyImmediate(component.gameObject);
            if (data != null)
                DestroyImmediate(data);
        }
    }

    // Near patches are drawn with the splat itself, far ones with the base map that was blended from it. Once the
    // splat turns from red to blue, the base map still holds the red.
    public IEnumerator DrawSplatsNearAndTheBaseMapFar()
    {
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = Color.white;
        Texture2D splat = MakeSolidTexture(Color.red);
        Terrain terrain = MakeTile(Vector3.zero, splat, TerrainLighting.Vertex);
        // Every patch at the finest level, 16 units a side, so that the near ones lie close to the camera.
        terrain.heightmapPixelError = 0.01f;
        terrain.basemapDistance = 30;
        Camera camera = MakeCamera();
        camera.transform.position = new Vector3(64, GroundHeight(64, 2) + 6, 2);
        camera.transform.LookAt(new Vector3(64, GroundHeight(64, 40), 40));
        yield return new WaitForEndOfFrame();

        var blue = new Color[64];
        for (int i = 0; i < blue.Length; ++i)
            blue[i] = Color.blue;
        splat.SetPixels(blue);
        splat.Apply();
        yield return new WaitForEndOfFrame();

        var near = new Vector3(64, GroundHeight(64, 12), 12);
        var far = new Vector3(64, GroundHeight(64, 110), 110);
        Color nearColor = ColorAt(camera, near), farColor = ColorAt(camera, far);
        Assert.That(nearColor.b > 0.5f && nearColor.r < 0.1f, "near the camera the ground is " + nearColor);
        Assert.That(farColor.r > 0.5f && farColor.b < 0.1f, "far away the ground is " + farColor);

        RenderSettings.ambientLight = ambient;
        DestroyAll(camera, terrain);
    }

    // Five splats take two passes: the first four, then the fifth added on top. Seen from above, the west of the tile is
    // painted with the first splat, the east with the fifth and the middle with half of each. Near the camera the east
    // is only there if the second pass draws, and the west and middle only keep their colours if it adds to the first
    // rather than painting over it; far away the base map, blended from all five, shows the same.
    public IEnumerator DrawFiveSplatsInTwoPassesAndTheBaseMapOfAllFive()
    {
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = Color.white;
        Color[] colours = { Color.red, Color.green, Color.green, Color.green, Color.blue };
        Terrain terrain = MakeTile(Vector3.zero, MakeSolidTexture(colours[0]), TerrainLighting.Vertex);
        terrain.heightmapPixelError = 0.01f;
        terrain.basemapDistance = 1000;
        TerrainData data = terrain.terrainData;
        data.alphamapResolution = 16;
        data.splatPrototypes = Array.ConvertAll(
            colours, colour => new SplatPrototype { texture = MakeSolidTexture(colour), tileSize = new Vector2(4, 4) });
        // Along x: cells 0 to 5 the first splat, 6 to 9 half of the first and half of the fifth, 10 to 15 the fifth.
        var weights = new float[16, 16, 5];
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                weights[y, x, 0] = x < 6 ? 1 : x < 10 ? 0.5f : 0;
                weights[y, x, 4] = 1 - weights[y, x, 0];
            }
        }
        data.SetAlphamaps(0, 0, weights);
        Camera camera = MakeCamera();
        camera.transform.position = new Vector3(64, GroundHeight(64, 64) + 50, 64);
        camera.transform.rotation = Quaternion.Euler(90, 0, 0);

        // The middles of cells 4, 7 and 8, and 11.
        var points = new[] { new Vector3(36, GroundHeight(36, 64), 64), new Vector3(64, GroundHeight(64, 64), 64),
                             new Vector3(92, GroundHeight(92, 64), 64) };
        var expected = new[] { new Color(1, 0, 0), new Color(0.5f, 0, 0.5f), new Color(0, 0, 1) };
        string problems = "";
        foreach (float basemapDistance in new[] { 1000f, 1 }) {
            terrain.basemapDistance = basemapDistance;
            yield return new WaitForEndOfFrame();
            for (int i = 0; i < points.Length; ++i) {
                Color colour = ColorAt(camera, points[i]);
                if (Mathf.Abs(colour.r - expected[i].r) > 0.1f || colour.g > 0.1f ||
                    Mathf.Abs(colour.b - expected[i].b) > 0.1f)
                    problems += " With the base map beyond " + basemapDistance + " the ground at x = " + points[i].x +
                                " is " + colour + ", not " + expected[i] + ".";
            }
        }

        RenderSettings.ambientLight = ambient;
        DestroyAll(camera, terrain);
        Assert.That(problems == "", problems);
    }

    static bool IsClearColour(Color pixel) => pixel.r > 0.9f && pixel.g < 0.1f && pixel.b > 0.9f;

    // Every lighting mode has shaders of its own for the splats near the camera and the base map beyond, and each
    // draws the ground in the splat's colour: lit by the sun, or, without a lightmap, unshaded.
    public IEnumerator DrawTheGroundInEveryLightingMode()
    {
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = Color.white;
        var sun = new GameObject("Sun").AddComponent<Light>();
        sun.type = LightType.Directional;
        sun.transform.rotation = Quaternion.Euler(70, 0, 0);
        Texture2D green = MakeSolidTexture(Color.green);
        Camera camera = MakeCamera();
        camera.transform.position = new Vector3(64, GroundHeight(64, 2) + 6, 2);
        camera.transform.LookAt(new Vector3(64, GroundHeight(64, 40), 40));
        var near = new Vector3(64, GroundHeight(64, 12), 12);
        var far = new Vector3(64, GroundHeight(64, 110), 110);

        string problems = "";
        foreach (TerrainLighting lighting in new[] { TerrainLighting.Vertex, TerrainLighting.Lightmap,
                                                     TerrainLighting.Pixel }) {
            Terrain terrain = MakeTile(Vector3.zero, green, lighting);
            terrain.heightmapPixelError = 0.01f;
            terrain.basemapDistance = 30;
            yield return new WaitForEndOfFrame();

            foreach (Vector3 point in new[] { near, far }) {
                Color color = ColorAt(camera, point);
                bool drawn = color.g > 0.2f && color.g > 2 * color.r && color.g > 2 * color.b;
                if (!drawn)
                    problems += " " + lighting + " lighting draws the ground at z = " + point.z + " as " + color + ".";
            }
            DestroyAll(terrain);
        }

        RenderSettings.ambientLight = ambient;
        DestroyAll(camera, sun);
        Assert.That(problems == "", problems);
    }

    // Two tiles side by side, one drawn much finer than the other. Flying low along their shared edge, looking down so
    // that only ground is in view, the camera never sees the clear colour through a crack, and the light on the two
    // sides of the edge agrees.
    public IEnumerator HideTheSeamBetweenTilesAtMixedDetail()
    {
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = new Color(0.2f, 0.2f, 0.2f);
        var sun = new GameObject("Sun").AddComponent<Light>();
        sun.type = LightType.Directional;
        sun.intensity = 0.25f;
        sun.transform.rotation = Quaternion.Euler(50, 30, 0);
        Texture2D white = MakeSolidTexture(Color.white);
        Terrain left = MakeTile(Vector3.zero, white, TerrainLighting.Vertex);
        Terrain right = MakeTile(new Vector3(kSide, 0, 0), white, TerrainLighting.Vertex);
        left.heightmapPixelError = 1;
        right.heightmapPixelError = 40;
        left.basemapDistance = right.basemapDistance = 1000;
        left.SetNeighbors(null, null, right, null);
        right.SetNeighbors(left, null, null, null);
        Camera camera = MakeCamera();

        // The view reaches about 20 units ahead, and stays on the two tiles.
        for (float z = 8; z <= 92; z += 6) {
            camera.transform.position = new Vector3(kSide - 3, GroundHeight(kSide, z) + 12, z);
            camera.transform.rotation = Quaternion.Euler(65, 60, 0);
            yield return new WaitForEndOfFrame();

            Color[] screen = ReadScreen(out int width, out int height);
            int cracks = 0;
            foreach (Color pixel in screen)
                cracks += IsClearColour(pixel) ? 1 : 0;
            Assert.That(cracks == 0, cracks + " pixels show the clear colour with the camera at z = " + z);

            var onSeam = new Vector3(kSide, GroundHeight(kSide, z + 6), z + 6);
            Color leftSide = ColorAt(camera, onSeam - new Vector3(0.3f, 0, 0));
            Color rightSide = ColorAt(camera, onSeam + new Vector3(0.3f, 0, 0));
            Assert.That(Mathf.Abs(Brightness(leftSide) - Brightness(rightSide)) < 0.04f,
                        "across the seam at z = " + (z + 6) + " the light goes from " + leftSide + " to " + rightSide);
        }

        RenderSettings.ambientLight = ambient;
        DestroyAll(camera, sun, left, right);
    }

    // Billboard grass over the whole tile, seen from just above it: while the game plays, it waves, so that two frames
    // half a second apart differ where the grass is.
    public IEnumerator WaveTheGrassWhilePlaying()
    {
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = Color.white;
        Terrain terrain = MakeTile(Vector3.zero, MakeSolidTexture(new Color(0.4f, 0.3f, 0.2f)), TerrainLighting.Vertex);
        TerrainData data = terrain.terrainData;
        data.wavingGrassStrength = 10;
        data.wavingGrassAmount = 1;
        data.detailResolution = 128;
        data.detailPrototypes = new[] { new DetailPrototype { prototypeTexture = MakeSolidTexture(Color.green),
                                                              renderMode = DetailRenderMode.GrassBillboard,
                                                              minWidth = 0.5f, maxWidth = 0.5f, minHeight = 1,
                                                              maxHeight = 1 } };
        var tufts = new int[128, 128];
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                tufts[y, x] = 1;
        data.SetDetailLayer(0, 0, 0, tufts);
        Camera camera = MakeCamera();
        camera.transform.position = new Vector3(64, GroundHeight(64, 20) + 2, 20);
        camera.transform.LookAt(new Vector3(64, GroundHeight(64, 30), 30));
        int rate = Time.captureFramerate;
        Time.captureFramerate = 2;
        yield return new WaitForEndOfFrame();

        Color[] first = ReadScreen(out int width, out int height);
        yield return new WaitForEndOfFrame();
        Color[] second = ReadScreen(out width, out height);
        int grass = 0, moved = 0;
        for (int i = 0; i < first.Length; ++i) {
            grass += first[i].g > 0.5f && first[i].r < 0.3f ? 1 : 0;
            moved += Mathf.Abs(Brightness(first[i]) - Brightness(second[i])) > 0.05f ? 1 : 0;
        }

        Time.captureFramerate = rate;
        RenderSettings.ambientLight = ambient;
        DestroyAll(camera, terrain);
        Assert.That(grass > first.Length / 20, "grass covers " + grass + " of " + first.Length + " pixels");
        Assert.That(moved > grass / 100, moved + " pixels changed between the frames, of " + grass + " of grass");
    }
}
