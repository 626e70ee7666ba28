namespace VornaEngine {

/// Draws the mesh of the MeshFilter beside it, a sub-mesh for each material.
public sealed class MeshRenderer : Renderer {}

} // namespace VornaEngine
