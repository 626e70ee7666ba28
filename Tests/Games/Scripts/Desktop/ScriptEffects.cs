using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Combines the picture with a constant grey.
public class Arithmetic : MonoBehaviour {
    public string Operation;
    Material m_Material;

    void Start() => m_Material = new Material(@"Shader ""Arithmetic"" {
        Properties { _MainTex ("""", any) = """" {} }
        SubShader { Pass { ZTest Always Cull Off
            SetTexture [_MainTex] { ConstantColor (0.5, 0.5, 0.5, 1) combine texture " + Operation + " constant } } } }");

    void OnRenderImage(RenderTexture source, RenderTexture destination) => Graphics.Blit(source, destination, m_Material);
}

public class Vanishing : MonoBehaviour {
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        DestroyImmediate(this);
        Graphics.Blit(source, destination);
    }
}

public class BringsItsCamera : Arithmetic {
    void OnEnable() => ScriptEffects.AddCamera(gameObject);
}

public class Reluctant : Arithmetic {
    void OnEnable() => enabled = false;
}

public class CountedPass : ShaderPassScript {
    public static readonly List<string> Calls = new List<string>();
    public static bool Supported = true;

    bool OnIsSupported() => Supported;
    void OnCleanup() => Calls.Add("OnCleanup");

    bool OnApply()
    {
        Calls.Add("OnApply " + material.name + " " + renderer.name);
        material.SetColor("_Color", Color.green);
        return false;
    }
}

public class ScriptEffects : GameTest {
    const string kScripted = @"Shader ""Scripted"" {
        Properties { _Color ("""", Color) = (1, 0, 0, 1) }
        SubShader { ScriptPass { ScriptName ""CountedPass"" } Pass { Color [_Color] } }
        SubShader { Pass { Color (0, 0, 1, 1) } } }";

    static Camera MakeCamera() => AddCamera(new GameObject());

    public static Camera AddCamera(GameObject holder)
    {
        var camera = holder.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = Color.red;
        camera.transform.position = new Vector3(0, 0, -3);
        return camera;
    }

    static void ExpectAtCenter(Color expected)
    {
        var pixel = new Texture2D(1, 1, TextureFormat.RGB24, false);
        pixel.ReadPixels(new Rect(Screen.width / 2, Screen.height / 2, 1, 1), 0, 0);
        Assert.Near(expected, pixel.GetPixel(0, 0), 0.02f);
    }

    public IEnumerator ImageEffectsRunInTheOrderOfTheirComponents()
    {
        GameObject holder = MakeCamera().gameObject;
        var halve = holder.AddComponent<Arithmetic>();
        halve.Operation = "*";
        holder.AddComponent<Vanishing>();
        holder.AddComponent<Arithmetic>().Operation = "+";
        yield return new WaitForEndOfFrame();
        ExpectAtCenter(new Color(1, 0.5f, 0.5f));

        halve.enabled = false;
        holder.camera.backgroundColor = new Color(0.4f, 0, 0);
        yield return new WaitForEndOfFrame();
        ExpectAtCenter(new Color(0.9f, 0.5f, 0.5f));

        halve.enabled = true;
        yield return new WaitForEndOfFrame();
        ExpectAtCenter(new Color(0.7f, 0.5f, 0.5f));
        DestroyImmediate(holder);
    }

    public IEnumerator AnImageEffectJoinsAfterOnEnableIfItIsStillEnabled()
    {
        var holder = new GameObject();
        holder.AddComponent<BringsItsCamera>().Operation = "*";
        holder.AddComponent<Reluctant>().Operation = "+";
        yield return new WaitForEndOfFrame();
        ExpectAtCenter(new Color(0.5f, 0, 0));
        DestroyImmediate(holder);
    }

    public IEnumerator AScriptPassIsAskedAndCalledAroundItsTurn()
    {
        MakeCamera();
        Renderer cube = GameObject.CreatePrimitive(PrimitiveType.Cube).renderer;
        cube.sharedMaterial = new Material(kScripted);
        yield return new WaitForEndOfFrame();
        Assert.Equal("OnApply Scripted Cube, OnCleanup", string.Join(", ", CountedPass.Calls));
        ExpectAtCenter(Color.green);

        CountedPass.Supported = false;
        cube.sharedMaterial = new Material(kScripted);
        yield return new WaitForEndOfFrame();
        ExpectAtCenter(Color.blue);
    }
}
