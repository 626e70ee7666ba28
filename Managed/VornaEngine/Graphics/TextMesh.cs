namespace VornaEngine {

/// Text in the world, drawn by the mesh renderer beside it.
public partial class TextMesh : Component {}

} // namespace VornaEngine
