namespace VornaEngine {

/// Draws meshes and textures that have no game object.
public static partial class Graphics {
    const int kAllSubMeshes = -1, kAllPasses = -1;

    static readonly Rect kWholeTexture = new Rect(0, 0, 1, 1);
    // The colour is doubled.
    static readonly Color kUntinted = new Color(0.5f, 0.5f, 0.5f, 0.5f);

    /// For this frame, lit and sorted like any renderer. Without a camera, all of them draw it. The properties are
    /// copied, so one block serves many calls.
    public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer = 0,
                                Camera camera = null, int subMeshIndex = 0, MaterialPropertyBlock properties = null,
                                bool castShadows = true, bool receiveShadows = true) =>
        Internal_DrawMeshTR(mesh, position, rotation, material, layer, camera, subMeshIndex, properties, castShadows,
                            receiveShadows);

    public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer = 0, Camera camera = null,
                                int subMeshIndex = 0, MaterialPropertyBlock properties = null, bool castShadows = true,
                                bool receiveShadows = true) =>
        Internal_DrawMeshMatrix(mesh, matrix, material, layer, camera, subMeshIndex, properties, castShadows,
                                receiveShadows);

    /// At once, with the pass that was set last.
    public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation,
                                   int subMeshIndex = kAllSubMeshes) =>
        Internal_DrawMeshNow1(mesh, position, rotation, subMeshIndex);

    public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int subMeshIndex = kAllSubMeshes) =>
        Internal_DrawMeshNow2(mesh, matrix, subMeshIndex);

    /// At once, with the current matrices, which are to count pixels from the top down.
    public static void DrawTexture(Rect screenRect, Texture texture, Material material = null) =>
        DrawTexture(screenRect, texture, kWholeTexture, 0, 0, 0, 0, kUntinted, material);

    /// Covers the destination, or the screen for null, with the material, whose "_MainTex" is the source.
    public static void Blit(Texture source, RenderTexture destination, Material material, int pass = kAllPasses) =>
        Internal_BlitMaterial(source, destination, material, pass);

    /// Each texture unit samples the source at its own offset, in texels.
    public static void BlitMultiTap(Texture source, RenderTexture destination, Material material,
                                    params Vector2[] offsets) =>
        Internal_BlitMultiTap(source, destination, material, offsets);
}

} // namespace VornaEngine
