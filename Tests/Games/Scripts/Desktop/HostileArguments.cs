using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using VornaEngine;
using Object = VornaEngine.Object;

/// Every public member of the engine's assembly, called with the arguments a careless script passes: null, destroyed
/// objects, empty, negative, huge and NaN values. An exception is a fine answer; the player must live on. The classes
/// of HostileCalls have their walk there.
public class HostileArguments : GameTest {
    // Their job is to end the process or to hand the argument to another program.
    static readonly HashSet<string> Excluded = new HashSet<string> { "Quit", "CommitSuicide", "OpenURL" };

    static readonly HashSet<Type> WalkedElsewhere = new HashSet<Type> {
        typeof(GL), typeof(Graphics), typeof(Screen), typeof(GeometryUtility), typeof(Mesh), typeof(MeshFilter),
        typeof(SkinnedMeshRenderer), typeof(Renderer), typeof(GUIElement), typeof(GUILayer), typeof(GUITexture),
        typeof(AnimationCurve), typeof(Vector2), typeof(Vector3), typeof(Vector4), typeof(Quaternion),
        typeof(Matrix4x4), typeof(Color), typeof(Rect), typeof(Bounds), typeof(Ray), typeof(Plane), typeof(Mathf),
    };

    readonly List<Object> m_Made = new List<Object>();
    int m_Calls;

    public IEnumerator CallsEveryPublicMember()
    {
        // Half of these calls log errors, and one takes the log callback away.
        IgnoreLog();

        Type[] types = typeof(Object).Assembly.GetExportedTypes()
                           .Where(type => !type.IsInterface && !type.ContainsGenericParameters &&
                                          !WalkedElsewhere.Contains(type))
                           .OrderBy(type => type.FullName)
                           .ToArray();
        foreach (Type type in types) {
            const BindingFlags kOwn = BindingFlags.Public | BindingFlags.DeclaredOnly;
            foreach (ConstructorInfo constructor in type.GetConstructors(BindingFlags.Instance | BindingFlags.Public))
                if (!type.IsAbstract)
                    CallWithEveryRow(constructor, null);
            foreach (MethodInfo method in type.GetMethods(kOwn | BindingFlags.Static))
                CallWithEveryRow(Closed(method), null);
            MethodInfo[] instanceMethods = type.GetMethods(kOwn | BindingFlags.Instance);
            if (instanceMethods.Length == 0)
                continue;
            object[] targets = new[] { Make(type, true), Make(type, false) }.Where(self => self != null).ToArray();
            if (targets.Length == 0)
                Console.WriteLine("No instance of " + type.Name);
            foreach (object self in targets)
                foreach (MethodInfo method in instanceMethods)
                    CallWithEveryRow(Closed(method), self);
        }
        Console.WriteLine("Hostile calls made: " + m_Calls);
        Assert.That(m_Calls > 1000, "Too few members were called");

        // The objects and settings that took those arguments are updated and drawn from now on.
        for (int frame = 0; frame < 3; ++frame)
            yield return null;
    }

    /// A generic method is called for the widest type its constraints allow.
    static MethodInfo Closed(MethodInfo method)
    {
        if (!method.IsGenericMethodDefinition)
            return method;
        foreach (Type argument in new[] { typeof(Component), typeof(Object) }) {
            try {
                return method.MakeGenericMethod(method.GetGenericArguments().Select(_ => argument).ToArray());
            } catch (ArgumentException) {
            }
        }
        return null;
    }

    void CallWithEveryRow(MethodBase member, object self)
    {
        if (member == null || Excluded.Contains(member.Name))
            return;
        ParameterInfo[] parameters = member.GetParameters();
        if (parameters.Any(parameter => parameter.ParameterType.IsPointer))
            return;
        Func<object, object[], object> call = GetInvoker(member);
        for (int row = 0; row < Rows; ++row) {
            object[] arguments = parameters.Select(parameter => Hostile(parameter.ParameterType, row)).ToArray();
            Console.WriteLine("Calling " + member.DeclaringType.Name + " " + member + " row " + row);
            ++m_Calls;
            try {
                Keep(call(self, arguments));
            } catch (Exception) {
            }
            if (parameters.Length == 0)
                break;
        }
    }

    /// Calls the member through reflection, as a script may.
    static Func<object, object[], object> GetInvoker(MethodBase member)
    {
        if (member is ConstructorInfo constructor)
            return (self, arguments) => constructor.Invoke(arguments);
        return member.Invoke;
    }

    void Keep(object result)
    {
        if (result is Object made)
            m_Made.Add(made);
    }

    const int Rows = 6;

    /// The row-th hostile value of the type: null, destroyed, empty, negative, huge, NaN, in turn where they apply.
    object Hostile(Type type, int row)
    {
        if (type.IsByRef)
            type = type.GetElementType();
        if (type == typeof(int) || type == typeof(long))
            return Convert.ChangeType(new long[] { -1, int.MinValue, int.MaxValue, 1 << 20, 32, 1 << 30 }[row], type);
        if (type == typeof(short) || type == typeof(sbyte))
            return Convert.ChangeType(new long[] { -1, -128, 127, short.MinValue, 32, short.MaxValue }[row] %
                                          (type == typeof(sbyte) ? 128 : 32768), type);
        if (type == typeof(uint) || type == typeof(ulong) || type == typeof(ushort) || type == typeof(byte))
            return Convert.ChangeType(new ulong[] { 255, 65535, 1 << 20, 32, 1 << 30, 7 }[row] % MaxOf(type), type);
        if (type == typeof(float))
            return new[] { float.NaN, -1f, float.MaxValue, float.NegativeInfinity, -1e30f, 1e-45f }[row];
        if (type == typeof(double))
            return new[] { double.NaN, -1.0, double.MaxValue, double.NegativeInfinity, -1e300, 5e-324 }[row];
        if (type == typeof(bool))
            return row % 2 == 0;
        if (type == typeof(char))
            return '\0';
        if (type == typeof(string))
            return new[] { null, "", new string('x', 100000), "\0", "../../..", "%s%n%d" }[row];
        if (type.IsEnum)
            return Enum.ToObject(type, new long[] { -1, int.MaxValue, int.MinValue, 1 << 20, 255, 64 }[row]);
        if (type.IsArray)
            return row % 3 == 0 ? null : Fill(Array.CreateInstance(type.GetElementType(), row % 3 == 1 ? 0 : 3), row);
        if (type == typeof(Type))
            return new[] { null, typeof(string), typeof(Object), typeof(Component), typeof(IDisposable), typeof(int) }[row];
        if (type == typeof(IEnumerator))
            return row % 2 == 0 ? null : Enumerable.Empty<object>().GetEnumerator();
        if (typeof(Object).IsAssignableFrom(type))
            return row % 3 == 0 ? null : Make(type, row % 3 == 1);
        if (type.IsValueType)
            return Flood(Activator.CreateInstance(type), row);
        if (!type.IsAbstract && type.GetConstructor(Type.EmptyTypes) != null && row % 2 == 1)
            return SafeCreate(type);
        return null;
    }

    static ulong MaxOf(Type type) => type == typeof(byte) ? 256UL : type == typeof(ushort) ? 65536UL : ulong.MaxValue;

    Array Fill(Array array, int row)
    {
        Type element = array.GetType().GetElementType();
        for (int i = 0; i < array.Length; ++i)
            array.SetValue(element.IsArray ? null : Hostile(element, (row + i + 1) % Rows), i);
        return array;
    }

    /// A plain record with every number field set to the row's hostile number.
    object Flood(object record, int row)
    {
        foreach (FieldInfo field in record.GetType().GetFields(BindingFlags.Instance | BindingFlags.Public |
                                                               BindingFlags.NonPublic))
            if (field.FieldType.IsPrimitive || field.FieldType.IsEnum)
                field.SetValue(record, Hostile(field.FieldType, row));
        return record;
    }

    static object SafeCreate(Type type)
    {
        try {
            return Activator.CreateInstance(type);
        } catch (Exception) {
            return null;
        }
    }

    /// A live object of the type, or one that was destroyed: a component on its own game object, an asset from its
    /// constructor, or else one of a class derived from it. A plain record comes whole, and with NaN in its numbers.
    /// Null where the type can have no such object.
    object Make(Type type, bool live)
    {
        if (type.IsValueType)
            return live ? Activator.CreateInstance(type) : Flood(Activator.CreateInstance(type), 0);
        if (!typeof(Object).IsAssignableFrom(type))
            return live && !type.IsAbstract && type.GetConstructor(Type.EmptyTypes) != null ? SafeCreate(type) : null;

        Object made = TryMake(type);
        for (int i = 0; made == null && i < Derived(type).Length; ++i)
            made = TryMake(Derived(type)[i]);
        if (made == null)
            return null;
        m_Made.Add(made);
        if (!live)
            Object.DestroyImmediate(made is Component component ? component.gameObject : made);
        return made;
    }

    static Type[] Derived(Type type) =>
        typeof(Object).Assembly.GetExportedTypes()
            .Concat(new[] { typeof(Bystander), typeof(BystanderAsset) })
            .Where(other => other != type && type.IsAssignableFrom(other) && !other.IsAbstract)
            .OrderBy(other => other.FullName)
            .ToArray();

    const string ShaderSource = @"Shader ""Target"" {
        Properties { _Color (""Color"", Color) = (1, 0, 0, 1) _MainTex (""Texture"", 2D) = ""white"" {} }
        SubShader { Pass { Color [_Color] } Pass {} }
    }";

    static Object TryMake(Type type)
    {
        try {
            return MakeObject(type);
        } catch (Exception) {
            return null;
        }
    }

    static Object MakeObject(Type type)
    {
        if (type.IsAbstract)
            return null;
        if (type == typeof(Object) || type == typeof(GameObject))
            return new GameObject("Target");
        if (type == typeof(Transform))
            return new GameObject("Target").transform;
        if (typeof(Component).IsAssignableFrom(type))
            return SafeAdd(new GameObject("Target"), type);
        if (typeof(ScriptableObject).IsAssignableFrom(type))
            return ScriptableObject.CreateInstance(type.Name);
        if (type == typeof(Shader))
            return new Material(ShaderSource).shader;
        if (type == typeof(Material))
            return new Material(ShaderSource);
        if (type == typeof(Texture2D))
            return new Texture2D(4, 4);
        if (type == typeof(Cubemap))
            return new Cubemap(4);
        if (type.GetConstructor(Type.EmptyTypes) != null)
            return SafeCreate(type) as Object;
        return AssetUtility.CreateEngineObject(type.Name);
    }

    static Component SafeAdd(GameObject gameObject, Type type)
    {
        try {
            return gameObject.AddComponent(type);
        } catch (Exception) {
            return null;
        }
    }
}

/// A script that stands in for its base classes: the walk must not stop the coroutine that runs it.
public class Bystander : MonoBehaviour {
}

public class BystanderAsset : ScriptableObject {
}
