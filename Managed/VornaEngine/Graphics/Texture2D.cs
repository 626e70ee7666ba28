using System;

namespace VornaEngine {

/// A picture. Rows count from the bottom, and changed pixels are drawn only after Apply.
public sealed partial class Texture2D : Texture {
    /// A whole mip level.
    public Color[] GetPixels(int mipLevel = 0) =>
        GetPixels(0, 0, GetLevelSide(width, mipLevel), GetLevelSide(height, mipLevel), mipLevel);

    public void SetPixels(Color[] colors, int mipLevel = 0) =>
        SetPixels(0, 0, GetLevelSide(width, mipLevel), GetLevelSide(height, mipLevel), colors, mipLevel);

    static int GetLevelSide(int side, int mipLevel) => Math.Max(side >> mipLevel, Math.Min(side, 1));
}

} // namespace VornaEngine
