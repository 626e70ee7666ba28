using System.Collections;
using VornaEngine;

public class Shadows : GameTest {
    const float kStrength = 0.8f;

    static GameObject MakeShape(string mesh, Material material, Vector3 position)
    {
        var shape = new GameObject(mesh);
        shape.AddComponent<MeshFilter>().mesh = (Mesh)Resources.GetBuiltinResource(typeof(Mesh), mesh + ".fbx");
        shape.AddComponent<MeshRenderer>().material = material;
        shape.transform.position = position;
        return shape;
    }

    static float BrightnessAt(Camera camera, Vector3 point)
    {
        Vector3 pixel = camera.WorldToScreenPoint(point);
        var texel = new Texture2D(1, 1, TextureFormat.RGB24, false);
        texel.ReadPixels(new Rect(Mathf.Floor(pixel.x), Mathf.Floor(pixel.y), 1, 1), 0, 0);
        return texel.GetPixel(0, 0).r;
    }

    // A new game's first scene: a box above the ground, and a sun with soft shadows, at every level in turn. The level
    // is the player's own, as a script or the stored preference chooses it.
    public IEnumerator FallAtEveryLevelThatHasThem()
    {
        QualityLevel chosen = QualitySettings.currentLevel;
        Color ambient = RenderSettings.ambientLight;
        RenderSettings.ambientLight = Color.black;
        var material = new Material(Shader.Find("Diffuse"));
        GameObject ground = MakeShape("Plane", material, Vector3.zero);
        GameObject box = MakeShape("Cube", material, new Vector3(0, 1.5f, 0));
        var sun = new GameObject("Sun").AddComponent<Light>();
        sun.type = LightType.Directional;
        sun.shadows = ShadowType.Soft;
        sun.shadowStrength = kStrength;
        sun.intensity = 0.25f;
        sun.transform.rotation = Quaternion.Euler(45, -90, 0);
        var camera = new GameObject("Camera").AddComponent<Camera>();
        camera.transform.position = new Vector3(0, 6, -7);
        camera.transform.rotation = Quaternion.Euler(35, 0, 0);

        // The sun shines from the right, 45 degrees above the ground: the box's shadow reaches from x = -0.5 to -2.5.
        var inShadow = new Vector3(-1.5f, 0, 0);
        var inLight = new Vector3(2, 0, 0);
        foreach (QualityLevel level in new[] { QualityLevel.Fastest, QualityLevel.Fast, QualityLevel.Simple,
                                               QualityLevel.Good, QualityLevel.Beautiful, QualityLevel.Fantastic }) {
            QualitySettings.currentLevel = level;
            yield return new WaitForEndOfFrame();
            float lit = BrightnessAt(camera, inLight), shadowed = BrightnessAt(camera, inShadow);
            float kept = level < QualityLevel.Simple ? 1 : 1 - kStrength;
            Assert.That(lit > 0.2f && Mathf.Abs(shadowed - lit * kept) < 0.03f,
                        level + ": the ground has " + lit + " in the light and " + shadowed + " in the shadow");
        }

        QualitySettings.currentLevel = chosen;
        RenderSettings.ambientLight = ambient;
        DestroyImmediate(camera.gameObject);
        DestroyImmediate(sun.gameObject);
        DestroyImmediate(box);
        DestroyImmediate(ground);
    }
}
