namespace VornaEngine {

/// Draws vertex by vertex, at once, with the pass that Material.SetPass set last.
public static partial class GL {
    /// The modes of Begin.
    public const int LINES = 1, TRIANGLES = 4, TRIANGLE_STRIP = 5, QUADS = 7;
}

} // namespace VornaEngine
