using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// The base of every class that stands for an object of the engine. Once that object is destroyed, this one equals null
/// and throws when it is used.
[StructLayout(LayoutKind.Sequential)]
public partial class Object {
    // The engine writes these two.
    int m_InstanceID;
    IntPtr m_CachedPtr;
    // A destroyed script loses its id, yet must still be found in a dictionary.
    int m_HashCode;

    /// Unique for the run.
    public int GetInstanceID() => m_InstanceID;

    /// A copy, with all that lies below the original's game object.
    public static T Instantiate<T>(T original) where T : Object => (T)Internal_CloneSingle(original);

    public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation) where T : Object =>
        (T)Internal_InstantiateSingle(original, position, rotation);

    public static bool operator ==(Object lhs, Object rhs) => CompareBaseObjects(lhs, rhs);
    public static bool operator !=(Object lhs, Object rhs) => !CompareBaseObjects(lhs, rhs);
    public static implicit operator bool(Object value) => !CompareBaseObjects(value, null);

    public override bool Equals(object other) => (other == null || other is Object) && this == (Object)other;
    public override int GetHashCode() => m_HashCode != 0 ? m_HashCode : m_HashCode = m_InstanceID;
    public override string ToString() => this ? $"{name} ({GetType().Name})" : "null";
}

} // namespace VornaEngine
