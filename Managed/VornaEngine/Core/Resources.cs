using System;

namespace VornaEngine {

/// The assets that the game lists by path. Paths have no case, and a prefab also stands for its components.
public static partial class Resources {
    /// Null when there is none.
    public static Object Load(string path) => Load<Object>(path);
    public static T Load<T>(string path) where T : Object => (T)Load(path, typeof(T));

    /// With those of the folders below it.
    public static T[] LoadAll<T>(string folder) where T : Object =>
        Array.ConvertAll(LoadAll(folder, typeof(T)), asset => (T)asset);

    public static T GetBuiltinResource<T>(string path) where T : Object => (T)GetBuiltinResource(typeof(T), path);
}

} // namespace VornaEngine
