using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using VornaEngine;
using Object = VornaEngine.Object;

/// Every public member of the graphics, mesh, renderer, screen-element, particle, line, curve and math classes is called
/// with null, destroyed, empty, negative, huge and NaN arguments. A script may get exceptions and errors back, but the
/// player must live on.
public class HostileCalls : GameTest {
    static readonly Type[] s_Classes = {
        typeof(GL), typeof(Graphics), typeof(Screen), typeof(GeometryUtility), typeof(Mesh), typeof(MeshFilter),
        typeof(SkinnedMeshRenderer), typeof(Renderer), typeof(GUIElement), typeof(GUILayer), typeof(GUITexture),
        typeof(AnimationCurve), typeof(Vector2), typeof(Vector3), typeof(Vector4), typeof(Quaternion),
        typeof(Matrix4x4), typeof(Color), typeof(Rect), typeof(Bounds), typeof(Ray), typeof(Plane), typeof(Mathf),
        typeof(ParticleEmitter), typeof(ParticleAnimator), typeof(ParticleRenderer), typeof(LineRenderer),
        typeof(TrailRenderer), typeof(Particle),
    };

    // Of the texture classes, only the members that return a record.
    static readonly MethodInfo[] s_Texels = {
        typeof(Texture2D).GetMethod("GetPixel", new[] { typeof(int), typeof(int) }),
        typeof(Cubemap).GetMethod("GetPixel", new[] { typeof(CubemapFace), typeof(int), typeof(int) }),
    };

    // Ends when the longest list of candidates has been used once, so each candidate meets each member.
    const int kRounds = 5;

    readonly List<Object> m_Live = new List<Object>();
    static readonly List<GameObject> s_ParticleHolders = new List<GameObject>();
    readonly List<Object> m_Destroyed = new List<Object>();

    // Called directly, so that the exceptions are checked too.
    public void ScreenElementsTakeHostileArgumentsDirectly()
    {
        ExpectLog("DrawGUITexture: texture is null");
        Graphics.DrawTexture(new Rect(), null, new Rect(), -1, int.MaxValue, 0, 0, new Color(), null);

        var holder = new GameObject("Direct");
        Camera camera = holder.AddComponent<Camera>();
        GUITexture element = holder.AddComponent<GUITexture>();
        var destroyed = new GameObject("Destroyed").AddComponent<GUITexture>();
        Object.DestroyImmediate(destroyed);
        foreach (float v in new[] { -1, float.NaN, float.MaxValue, float.PositiveInfinity }) {
            element.pixelInset = new Rect(v, v, v, v);
            element.GetScreenRect(camera);
            element.HitTest(new Vector3(v, v, v), camera);
            element.HitTest(new Vector3(v, v, v), null);
            Assert.Throws<NullReferenceException>(() => destroyed.GetScreenRect(camera));
            Assert.Throws<NullReferenceException>(() => destroyed.HitTest(new Vector3(v, v, v), camera));
        }
        Object.Destroy(holder);
    }

    public void NoCallCrashesThePlayer()
    {
        IgnoreLog();
        MakeObjects(m_Destroyed);
        foreach (Object destroyed in m_Destroyed)
            Object.DestroyImmediate(destroyed);
        MakeObjects(m_Live);

        int calls = 0;
        foreach (MethodInfo method in s_Classes.SelectMany(GetMembers).Concat(s_Texels))
            for (int round = 0; round < kRounds; ++round)
                foreach (object self in GetTargets(method, round)) {
                    object[] arguments = method.GetParameters().Select(p => Pick(p.ParameterType, round)).ToArray();
                    try {
                        method.Invoke(self, arguments);
                    } catch (Exception) {
                    }
                    ++calls;
                }
        GL.End();
        Assert.That(calls > 1000);
        // A full system under a renderer of thousands of materials draws all of its particles for each: slow frames,
        // which are not what this case is about.
        foreach (GameObject holder in s_ParticleHolders)
            Object.Destroy(holder);
    }

    static IEnumerable<MethodInfo> GetMembers(Type type)
    {
        const BindingFlags kPublic = BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance |
                                     BindingFlags.DeclaredOnly;
        return type.GetMethods(kPublic).Where(method => !method.ContainsGenericParameters);
    }

    static void MakeObjects(List<Object> objects)
    {
        var holder = new GameObject("Hostile");
        objects.Add(holder.AddComponent<MeshFilter>());
        objects.Add(holder.AddComponent<MeshRenderer>());
        objects.Add(holder.AddComponent<GUITexture>());
        objects.Add(holder.AddComponent<Camera>());
        objects.Add(holder.AddComponent<GUILayer>());
        objects.Add(holder.AddComponent<Light>());
        objects.Add(new GameObject("Skinned").AddComponent<SkinnedMeshRenderer>());
        var particles = new GameObject("Particles");
        s_ParticleHolders.Add(particles);
        objects.Add(particles.AddComponent<EllipsoidParticleEmitter>());
        objects.Add(particles.AddComponent<ParticleAnimator>());
        objects.Add(particles.AddComponent<ParticleRenderer>());
        objects.Add(new GameObject("Line").AddComponent<LineRenderer>());
        objects.Add(new GameObject("Trail").AddComponent<TrailRenderer>());
        objects.Add(new Mesh { vertices = new[] { Vector3.zero, Vector3.up, Vector3.right },
                               triangles = new[] { 0, 1, 2 } });
        objects.Add(new Material(Shader.Find("Diffuse")));
        objects.Add(new Texture2D(4, 4));
        objects.Add(new Cubemap(4));
        objects.Add(new RenderTexture(8, 8, 16));
        objects.Add(holder.transform);
        objects.Add(holder);
    }

    IEnumerable<object> GetTargets(MethodInfo method, int round)
    {
        if (method.IsStatic)
            return new object[] { null };
        Type type = method.DeclaringType;
        if (type.IsValueType)
            return new[] { Pick(type, round) };
        if (type == typeof(AnimationCurve))
            return new object[] { new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 2)) };
        return m_Live.Concat(m_Destroyed).Where(type.IsInstanceOfType);
    }

    object Pick(Type type, int round)
    {
        if (type.IsByRef)
            type = type.GetElementType();
        if (type == typeof(int))
            return new[] { 0, -1, int.MinValue, int.MaxValue, 7 }[round];
        if (type == typeof(float))
            return new[] { float.NaN, -1f, float.MaxValue, float.PositiveInfinity, 0f }[round];
        if (type == typeof(bool))
            return round % 2 == 0;
        if (type == typeof(string))
            return round % 2 == 0 ? null : "";
        if (type.IsEnum)
            return Enum.ToObject(type, new[] { 0, -1, int.MinValue, int.MaxValue, 7 }[round]);
        if (type.IsArray)
            return round == 0 ? null : Array.CreateInstance(type.GetElementType(), new[] { 0, 1, 3, 70000 }[round - 1]);
        if (type.IsValueType)
            return MakeValue(type, round);
        if (typeof(Object).IsAssignableFrom(type)) {
            List<Object> pool = round % 2 == 0 ? m_Destroyed : m_Live;
            return round == 0 ? null : pool.FirstOrDefault(type.IsInstanceOfType);
        }
        if (type == typeof(AnimationCurve) && round > 0)
            return new AnimationCurve();
        if (type == typeof(MaterialPropertyBlock) && round > 0)
            return new MaterialPropertyBlock();
        return null;
    }

    /// All zero, then with every float field NaN, -1, the largest float or infinity.
    object MakeValue(Type type, int round)
    {
        object value = Activator.CreateInstance(type);
        if (round == 0)
            return value;
        foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance))
            if (field.FieldType != type)
                field.SetValue(value, Pick(field.FieldType, round));
        return value;
    }
}
