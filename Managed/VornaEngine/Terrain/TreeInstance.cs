namespace VornaEngine {

/// One tree on a terrain. Its position runs from 0 to 1 across the terrain on each axis.
public struct TreeInstance {
    public Vector3 position;
    public float widthScale;
    public float heightScale;
    public Color32 color;
    public Color32 lightmapColor;
    /// Of its prototype in the terrain's list.
    public int index;
    internal float temporaryDistance;
}

} // namespace VornaEngine
