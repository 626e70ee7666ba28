namespace VornaEngine {

/// The base of the components that cameras draw.
public partial class Renderer : Component {}

} // namespace VornaEngine
