namespace VornaEngine {

/// Vertices and triangles. Arrays are copied both ways: change one, then assign it. Assign the vertices first, since the
/// other channels must be as long as they are, or empty.
public sealed partial class Mesh : Object {}

} // namespace VornaEngine
