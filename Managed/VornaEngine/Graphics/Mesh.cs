namespace VornaEngine {

/// Vertices and triangles.
public partial class Mesh : Object {}

} // namespace VornaEngine
