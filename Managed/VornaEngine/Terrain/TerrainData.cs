namespace VornaEngine {

/// The asset that a terrain tile is made of: its heights, painted ground, grass and trees. The rectangles of its
/// reads and writes are in samples of the map they touch; the arrays are [y, x] and, for alphamaps, [y, x, layer].
public sealed partial class TerrainData : Object {
    /// Heights from 0 to 1 of the rectangle at (xBase, yBase) that the array covers.
    public void SetHeights(int xBase, int yBase, float[,] heights)
    {
        Internal_SetHeights(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
    }

    /// Like SetHeights, but keeps the edit at full detail until ComputeDelayedLod, which is quicker while editing.
    public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
    {
        Internal_SetHeightsDelayLOD(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
    }

    /// The counts of a detail layer's objects in the rectangle that the array covers.
    public void SetDetailLayer(int xBase, int yBase, int layer, int[,] details)
    {
        Internal_SetDetailLayer(xBase, yBase, details.GetLength(1), details.GetLength(0), layer, details);
    }

    /// The weights of every splat in the rectangle that the array covers, one layer for each splat.
    public void SetAlphamaps(int x, int y, float[,,] map)
    {
        Internal_SetAlphamaps(x, y, map.GetLength(1), map.GetLength(0), map);
    }
}

} // namespace VornaEngine
