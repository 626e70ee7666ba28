namespace VornaEngine {

/// The base of every kind of texture.
public partial class Texture : Object {
    public int width => Internal_GetWidth();
    public int height => Internal_GetHeight();

    /// In the coordinates that shaders sample with.
    public Vector2 texelSize
    {
        get {
            Internal_GetTexelSize(out Vector2 size);
            return size;
        }
    }
}

} // namespace VornaEngine
