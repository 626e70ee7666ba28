namespace VornaEngine {

/// A shader, and values for its properties. One that a script makes outlasts level loads.
public partial class Material : Object {
    public Vector2 GetTextureOffset(string name)
    {
        Internal_GetTextureOffset(name, out Vector2 offset);
        return offset;
    }

    public Vector2 GetTextureScale(string name)
    {
        Internal_GetTextureScale(name, out Vector2 scale);
        return scale;
    }

    public Vector2 GetTexturePivot(string name)
    {
        Internal_GetTexturePivot(name, out Vector2 pivot);
        return pivot;
    }
}

} // namespace VornaEngine
