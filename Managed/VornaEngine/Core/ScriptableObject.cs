namespace VornaEngine {

/// The base of scripts that live without a game object.
public partial class ScriptableObject : Object {
    public static T CreateInstance<T>() where T : ScriptableObject => CreateInstance(typeof(T).Name) as T;
}

} // namespace VornaEngine
