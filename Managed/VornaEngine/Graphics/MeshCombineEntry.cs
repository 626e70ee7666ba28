namespace VornaEngine {

/// One part for Mesh.CombineMeshes.
public struct MeshCombineEntry {
    public Mesh mesh;
    public int subMeshIndex;
    public Matrix4x4 transform;
}

} // namespace VornaEngine
