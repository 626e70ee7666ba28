namespace VornaEngine {

/// The base of a script that a shader's ScriptPass names. The engine calls those of these methods that it has:
/// bool OnIsSupported(), bool OnApply(), which says whether to draw, OnCleanup() ahead of the next pass,
/// OnBecameVisible() and OnBecameInvisible().
public class ShaderPassScript : ScriptableObject {
    /// The one whose pass was set last.
    [System.NonSerialized] public Material material;
    /// The one that is being drawn, if any.
    [System.NonSerialized] public Renderer renderer;
}

} // namespace VornaEngine
