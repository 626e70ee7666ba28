namespace VornaEngine {

/// The base of the components that cameras draw. Reading `material` or `materials` gives the renderer copies of its
/// own, once; the shared ones are those that other renderers may use too.
public partial class Renderer : Component {}

} // namespace VornaEngine
