using System.Collections;
using VornaEngine;

public class DrawnByScript : GameTest {
    const string kTextured = @"Shader ""Test/Textured"" {
        Properties { _MainTex ("""", 2D) = ""white"" {} }
        SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }";
    const string kTinted = @"Shader ""Test/Tinted"" {
        Properties { _Color ("""", Color) = (1, 1, 1, 1) }
        SubShader { Pass { Color [_Color] } } }";

    // Far larger than the view of a camera three units away, so that it covers the screen.
    static Mesh MakeWall() => new Mesh {
        vertices = new[] { new Vector3(-10, -10, 0), new Vector3(-10, 10, 0), new Vector3(10, 10, 0),
                           new Vector3(10, -10, 0) },
        uv = new[] { Vector2.zero, Vector2.up, Vector2.one, Vector2.right },
        triangles = new[] { 0, 1, 2, 0, 2, 3 },
    };

    static GameObject MakeCamera()
    {
        var camera = new GameObject("Camera").AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = Color.red;
        camera.transform.position = new Vector3(0, 0, -3);
        return camera.gameObject;
    }

    static Color ReadAt(float x, float y)
    {
        var pixel = new Texture2D(1, 1, TextureFormat.RGB24, false);
        pixel.ReadPixels(new Rect(x, y, 1, 1), 0, 0);
        return pixel.GetPixel(0, 0);
    }

    static Color ReadAtCenter() => ReadAt(Screen.width / 2, Screen.height / 2);

    /// A wall of a point-filtered texture of two texels, green then blue: side by side, or green below blue.
    static GameObject MakeGreenAndBlueWall(int width, int height)
    {
        var texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
        texture.SetPixels(new[] { Color.green, Color.blue });
        texture.filterMode = FilterMode.Point;
        texture.Apply();
        var material = new Material(kTextured);
        material.SetTexture("_MainTex", texture);
        var wall = new GameObject("Wall");
        wall.AddComponent<MeshFilter>().mesh = MakeWall();
        wall.AddComponent<MeshRenderer>().material = material;
        return wall;
    }

    public IEnumerator AMeshATextureAndAMaterialMadeByScriptAreDrawn()
    {
        GameObject camera = MakeCamera(), wall = MakeGreenAndBlueWall(2, 1);
        yield return new WaitForEndOfFrame();
        Assert.Near(Color.green, ReadAt(Screen.width / 2 - 2, Screen.height / 2), 0.02f);
        Assert.Near(Color.blue, ReadAt(Screen.width / 2 + 2, Screen.height / 2), 0.02f);
        DestroyImmediate(wall);
        DestroyImmediate(camera);
    }

    public IEnumerator ReadPixelsCountsRowsFromTheBottomOfTheScreen()
    {
        GameObject camera = MakeCamera(), wall = MakeGreenAndBlueWall(1, 2);
        yield return new WaitForEndOfFrame();
        Assert.Near(Color.green, ReadAt(Screen.width / 2, 2), 0.02f);
        Assert.Near(Color.blue, ReadAt(Screen.width / 2, Screen.height - 3), 0.02f);
        DestroyImmediate(wall);
        DestroyImmediate(camera);
    }

    // Direct3D holds the rows of a render texture the other way up; a rectangle read from one must not show it, nor
    // disturb the rest of the texture it lands in.
    public void ReadPixelsCountsRowsFromTheBottomOfARenderTexture()
    {
        GameObject camera = MakeCamera(), wall = MakeGreenAndBlueWall(1, 2);
        var target = new RenderTexture(8, 8, 16);
        camera.GetComponent<Camera>().targetTexture = target;
        camera.GetComponent<Camera>().Render();

        // Rows 0 to 3 of the render texture are green, 4 to 7 blue.
        RenderTexture.active = target;
        var whole = new Texture2D(8, 8, TextureFormat.RGB24, false);
        whole.ReadPixels(new Rect(0, 0, 8, 8), 0, 0);
        var part = new Texture2D(8, 8, TextureFormat.RGB24, false);
        part.SetPixels(new Color[64]);
        part.ReadPixels(new Rect(0, 3, 8, 2), 0, 1);
        RenderTexture.active = null;
        DestroyImmediate(wall);
        DestroyImmediate(camera);

        Assert.Near(Color.green, whole.GetPixel(0, 0), 0.02f);
        Assert.Near(Color.blue, whole.GetPixel(0, 7), 0.02f);
        Assert.Near(Color.black, part.GetPixel(0, 0), 0.02f);
        Assert.Near(Color.green, part.GetPixel(0, 1), 0.02f);
        Assert.Near(Color.blue, part.GetPixel(0, 2), 0.02f);
        Assert.Near(Color.black, part.GetPixel(0, 7), 0.02f);
    }

    public IEnumerator DrawMeshTakesTheValuesOfAPropertyBlockForOneFrame()
    {
        GameObject camera = MakeCamera();
        Mesh wall = MakeWall();
        var material = new Material(kTinted);
        var block = new MaterialPropertyBlock();
        block.AddColor("_Color", Color.blue);

        // What is queued at the end of a frame is dropped with that frame.
        yield return null;
        Graphics.DrawMesh(wall, Matrix4x4.identity, material, 0, null, 0, block);
        yield return new WaitForEndOfFrame();
        Assert.Near(Color.blue, ReadAtCenter(), 0.02f);

        yield return null;
        block.Clear();
        block.AddColor("_Color", Color.green);
        Graphics.DrawMesh(wall, Vector3.zero, Quaternion.identity, material, 0, camera.camera, 0, block);
        yield return new WaitForEndOfFrame();
        Assert.Near(Color.green, ReadAtCenter(), 0.02f);

        yield return null;
        yield return new WaitForEndOfFrame();
        Assert.Near(Color.red, ReadAtCenter(), 0.02f);
        DestroyImmediate(camera);
    }

    public IEnumerator DrawsVertexByVertexWithThePassSetLast()
    {
        GameObject camera = MakeCamera();
        var material = new Material(kTinted);
        material.SetColor("_Color", Color.green);
        yield return new WaitForEndOfFrame();

        Assert.That(material.SetPass(0));
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(GL.QUADS);
        GL.Vertex3(0.5f, 0, 0);
        GL.Vertex3(0.5f, 1, 0);
        GL.Vertex3(1, 1, 0);
        GL.Vertex3(1, 0, 0);
        GL.End();
        GL.PopMatrix();
        Assert.Near(Color.red, ReadAt(Screen.width / 4, Screen.height / 2), 0.02f);
        Assert.Near(Color.green, ReadAt(Screen.width * 3 / 4, Screen.height / 2), 0.02f);
        DestroyImmediate(camera);
    }

    // Moved half a wall to the right and halved in width, it covers the right half of the screen only when the
    // position and the scale are each applied once.
    public IEnumerator ARendererDrawsItselfWhenAsked()
    {
        GameObject camera = MakeCamera(), wall = new GameObject("Wall");
        wall.transform.position = new Vector3(5, 0, 0);
        wall.transform.localScale = new Vector3(0.5f, 1, 1);
        wall.AddComponent<MeshFilter>().mesh = MakeWall();
        var material = new Material(kTinted);
        material.SetColor("_Color", Color.green);
        MeshRenderer renderer = wall.AddComponent<MeshRenderer>();
        renderer.material = material;
        renderer.enabled = false;
        yield return new WaitForEndOfFrame();
        Assert.Near(Color.red, ReadAt(Screen.width * 3 / 4, Screen.height / 2), 0.02f);

        Assert.That(material.SetPass(0));
        renderer.Render(0);
        Assert.Near(Color.red, ReadAt(Screen.width / 4, Screen.height / 2), 0.02f);
        Assert.Near(Color.green, ReadAt(Screen.width * 3 / 4, Screen.height / 2), 0.02f);
        DestroyImmediate(wall);
        DestroyImmediate(camera);
    }

    public IEnumerator ReadsTheScreenIntoAPNGFile()
    {
        GameObject camera = MakeCamera();
        yield return new WaitForEndOfFrame();

        var screen = new Texture2D(Screen.width, Screen.height, TextureFormat.RGB24, false);
        screen.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        screen.Apply();
        byte[] file = screen.EncodeToPNG();
        Assert.That(file.Length > 8 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G');

        var loaded = new Texture2D(1, 1);
        Assert.That(loaded.LoadImage(file));
        Assert.Equal(Screen.width, loaded.width);
        Assert.Equal(Screen.height, loaded.height);
        Assert.Near(Color.red, loaded.GetPixel(0, 0), 0.02f);
        Assert.Near(Color.red, loaded.GetPixel(Screen.width - 1, Screen.height - 1), 0.02f);
        DestroyImmediate(camera);
    }

    // The camera, the light and the material keep what they are given; rendering must not index anything with it.
    public IEnumerator RendersWithWildSettingsFromScripts()
    {
        GameObject camera = MakeCamera(), wall = new GameObject("Wall");
        wall.AddComponent<MeshFilter>().mesh = MakeWall();
        var material = new Material(kTinted);
        wall.AddComponent<MeshRenderer>().material = material;
        var light = new GameObject("Light").AddComponent<Light>();
        int globalLOD = Shader.globalMaximumLOD;
        QualityLevel level = QualitySettings.currentLevel;
        foreach (int wild in new[] { int.MinValue, -1, 7, int.MaxValue }) {
            camera.camera.clearFlags = (CameraClearFlags)wild;
            camera.camera.depthTextureMode = (DepthTextureMode)wild;
            light.type = (LightType)wild;
            light.shadows = (ShadowType)wild;
            light.renderMode = (LightRenderMode)wild;
            Assert.That(!material.SetPass(wild));
            material.renderQueue = wild;
            QualitySettings.currentLevel = (QualityLevel)wild;
            QualitySettings.pixelLightCount = wild;
            QualitySettings.shadowCascades = wild;
            Shader.globalMaximumLOD = wild;
            material.shader.maximumLOD = wild;
            Assert.Sequence(new[] { light }, Light.GetLights((LightType)wild, wild));
            yield return null;
            yield return new WaitForEndOfFrame();
        }
        Shader.globalMaximumLOD = globalLOD;
        QualitySettings.currentLevel = level;
        DestroyImmediate(light.gameObject);
        DestroyImmediate(wall);
        DestroyImmediate(camera);
    }

    public IEnumerator TheGUIMatrixMovesWhatTheGUIDrawsAfterIt()
    {
        GameObject camera = MakeCamera();
        var texture = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        texture.SetPixels(new[] { Color.green, Color.green, Color.green, Color.green });
        texture.Apply();
        var drawn = new GameObject("GUI").AddComponent<DrawnWithAMatrix>();
        drawn.texture = texture;
        yield return null;
        yield return new WaitForEndOfFrame();
        // The GUI counts rows downwards, ReadPixels upwards.
        Assert.Near(Color.green, ReadAt(110, Screen.height - 60), 0.02f);
        Assert.Near(Color.red, ReadAt(10, Screen.height - 10), 0.02f);
        // A window draws through the matrix its script had set when it asked for it.
        Assert.Near(Color.green, ReadAt(110, Screen.height - 160), 0.02f);
        Assert.Near(Color.red, ReadAt(10, Screen.height - 110), 0.02f);
        DestroyImmediate(drawn.gameObject);
        DestroyImmediate(camera);
    }
}

/// A box at the top left of the GUI and a window below it, both moved by the GUI's matrix.
public class DrawnWithAMatrix : MonoBehaviour {
    public Texture2D texture;

    void OnGUI()
    {
        var style = new GUIStyle();
        style.normal.background = texture;
        GUI.matrix = Matrix4x4.TRS(new Vector3(100, 50, 0), Quaternion.identity, Vector3.one);
        GUI.Box(new Rect(0, 0, 20, 20), GUIContent.none, style);
        GUI.Window(4, new Rect(0, 100, 20, 20), id => {}, GUIContent.none, style);
        GUI.matrix = Matrix4x4.identity;
    }
}
