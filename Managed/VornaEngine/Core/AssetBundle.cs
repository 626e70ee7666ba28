using System;

namespace VornaEngine {

/// Assets that arrived at run time. Names have no case, and a prefab also stands for its components.
public sealed partial class AssetBundle : Object {
    AssetBundle() {}

    /// Null when there is none.
    public Object Load(string name) => Load<Object>(name);
    public T Load<T>(string name) where T : Object => (T)Load(name, typeof(T));

    public T[] LoadAll<T>() where T : Object => Array.ConvertAll(LoadAll(typeof(T)), asset => (T)asset);
}

} // namespace VornaEngine
