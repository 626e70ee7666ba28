using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using VornaEngine;
using Object = VornaEngine.Object;
using Random = VornaEngine.Random;

/// Scripts and tools also read and write properties through reflection. A record must arrive whole either way: for
/// every public property of the engine's classes that carries one, reflection sees and stores what compiled code does.
public class ReflectedRecords : GameTest {
    const BindingFlags kOwnPublic = BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance |
                                    BindingFlags.DeclaredOnly;

    public void PropertiesCarryRecordsAsCompiledCodeDoes()
    {
        var holder = new GameObject("Holder");
        var targets = new List<object> {
            holder.transform, holder.AddComponent<Camera>(), holder.AddComponent<Light>(),
            holder.AddComponent<MeshRenderer>(), holder.AddComponent<GUITexture>(),
            new Mesh { vertices = new[] { Vector3.zero, Vector3.up, Vector3.right }, triangles = new[] { 0, 1, 2 } },
        };
        holder.transform.position = new Vector3(1, 2, 3);
        holder.transform.rotation = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f);

        var walked = new HashSet<string>();
        IEnumerable<PropertyInfo> properties = typeof(Object).Assembly.GetExportedTypes()
                                                   .Where(type => type.IsClass)
                                                   .SelectMany(type => type.GetProperties(kOwnPublic))
                                                   .Where(CarriesRecord);
        foreach (PropertyInfo property in properties) {
            IEnumerable<object> selves = property.GetGetMethod().IsStatic
                                             ? new object[] { null }
                                             : targets.Where(property.DeclaringType.IsInstanceOfType);
            foreach (object self in selves) {
                Check(property, self);
                walked.Add(property.DeclaringType.Name + "." + property.Name);
            }
        }
        foreach (string name in new[] { "Transform.position", "Transform.localToWorldMatrix", "Camera.rect",
                                        "Camera.projectionMatrix", "GUITexture.pixelInset", "Light.color",
                                        "Mesh.bounds", "Renderer.bounds", "RenderSettings.ambientLight",
                                        "GL.modelview", "Random.rotation", "Input.mousePosition" })
            Assert.That(walked.Contains(name), name + " was not walked");
        Object.Destroy(holder);
    }

    static bool CarriesRecord(PropertyInfo property) =>
        property.PropertyType.IsValueType && !property.PropertyType.IsPrimitive && !property.PropertyType.IsEnum &&
        property.GetIndexParameters().Length == 0 && property.GetGetMethod() != null;

    /// The value is read as it stands, then written with a value of its own and put back.
    static void Check(PropertyInfo property, object self)
    {
        string name = property.DeclaringType.Name + "." + property.Name;
        object original = Read(property, self, true);
        ExpectSame(name + " read", original, Read(property, self, false));
        if (property.GetSetMethod() == null)
            return;

        object written = MakeRecord(property.PropertyType, 0);
        property.SetValue(self, written, null);
        object storedByReflection = Read(property, self, true);
        CallCompiled("Set", property.GetSetMethod(), self, written);
        ExpectSame(name + " written", Read(property, self, true), storedByReflection);
        CallCompiled("Set", property.GetSetMethod(), self, original);
    }

    static void ExpectSame(string what, object compiled, object reflected) =>
        Assert.That(Equals(compiled, reflected), what + " through reflection gives " + reflected + ", not " + compiled);

    /// The generator starts afresh for each read, so that random records can be compared too.
    static object Read(PropertyInfo property, object self, bool compiled)
    {
        Random.seed = 17;
        return compiled ? CallCompiled("Get", property.GetGetMethod(), self, null) : property.GetValue(self, null);
    }

    /// Calls the accessor through a delegate, which runs it as compiled code does.
    static object CallCompiled(string helper, MethodInfo accessor, object self, object value)
    {
        bool isStatic = accessor.IsStatic;
        Type record = helper == "Get" ? accessor.ReturnType : accessor.GetParameters()[0].ParameterType;
        Type[] types = isStatic ? new[] { record } : new[] { accessor.DeclaringType, record };
        MethodInfo call = typeof(ReflectedRecords).GetMethod((isStatic ? "Static" : "") + helper,
                                                             BindingFlags.NonPublic | BindingFlags.Static);
        return call.MakeGenericMethod(types).Invoke(null, new[] { accessor, self, value });
    }

    static object Get<TSelf, TValue>(MethodInfo getter, object self, object _) =>
        ((Func<TSelf, TValue>)Delegate.CreateDelegate(typeof(Func<TSelf, TValue>), getter))((TSelf)self);

    static object StaticGet<TValue>(MethodInfo getter, object _, object __) =>
        ((Func<TValue>)Delegate.CreateDelegate(typeof(Func<TValue>), getter))();

    static object Set<TSelf, TValue>(MethodInfo setter, object self, object value)
    {
        var set = (Action<TSelf, TValue>)Delegate.CreateDelegate(typeof(Action<TSelf, TValue>), setter);
        set((TSelf)self, (TValue)value);
        return null;
    }

    static object StaticSet<TValue>(MethodInfo setter, object _, object value)
    {
        ((Action<TValue>)Delegate.CreateDelegate(typeof(Action<TValue>), setter))((TValue)value);
        return null;
    }

    /// Every number a different one, so that a field read from the wrong place shows.
    static object MakeRecord(Type type, int first)
    {
        object record = Activator.CreateInstance(type);
        const BindingFlags kFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
        foreach (FieldInfo field in type.GetFields(kFields)) {
            ++first;
            if (field.FieldType == typeof(float))
                field.SetValue(record, 0.125f * first);
            else if (field.FieldType == typeof(int))
                field.SetValue(record, first);
            else if (field.FieldType.IsValueType && !field.FieldType.IsPrimitive && !field.FieldType.IsEnum)
                field.SetValue(record, MakeRecord(field.FieldType, first * 10));
        }
        return record;
    }
}
