namespace VornaEngine {

/// A texture that can be drawn into. Its size and formats are fixed from its first use, or Create, until Release.
public sealed partial class RenderTexture : Texture {
    /// The depth is that of the depth buffer, in bits.
    public RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat.ARGB32)
        : this()
    {
        this.width = width;
        this.height = height;
        this.depth = depth;
        this.format = format;
    }

    public new int width
    {
        get { return Internal_GetWidth(); }
        set { Internal_SetWidth(value); }
    }

    public new int height
    {
        get { return Internal_GetHeight(); }
        set { Internal_SetHeight(value); }
    }

    /// What to add to texture coordinates so that texels meet pixels on this device.
    public Vector2 GetTexelOffset()
    {
        Internal_GetTexelOffset(out Vector2 offset);
        return offset;
    }
}

} // namespace VornaEngine
