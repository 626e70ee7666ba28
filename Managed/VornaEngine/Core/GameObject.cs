using System;

namespace VornaEngine {

/// A thing in the scene: a named set of components. A new one is active, and has a transform.
public sealed partial class GameObject : Object {
    public GameObject() : this(null) {}

    /// Null when it is refused, which is logged.
    public Component AddComponent(Type type) => AddComponent(type.Name);
    public T AddComponent<T>() where T : Component => AddComponent(typeof(T)) as T;

    /// `T` may be an interface that scripts implement.
    public T GetComponent<T>() where T : class => GetComponent(typeof(T)) as T;
    public T[] GetComponents<T>() where T : class => (T[])GetComponentsWithCorrectReturnType(typeof(T));
}

} // namespace VornaEngine
