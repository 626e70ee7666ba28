namespace VornaEngine {

/// The base of everything that is attached to a game object.
public partial class Component : Object {
    /// `T` may be an interface that scripts implement.
    public T GetComponent<T>() where T : class => GetComponent(typeof(T)) as T;
    public T[] GetComponents<T>() where T : class => (T[])GetComponentsWithCorrectReturnType(typeof(T));
}

} // namespace VornaEngine
