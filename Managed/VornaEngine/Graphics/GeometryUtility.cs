namespace VornaEngine {

public static partial class GeometryUtility {
    /// Left, right, bottom, top, near and far, all facing inwards.
    public static Plane[] CalculateFrustumPlanes(Camera camera) =>
        CalculateFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);

    public static Plane[] CalculateFrustumPlanes(Matrix4x4 worldToProjection)
    {
        var planes = new Plane[6];
        Internal_ExtractPlanes(planes, worldToProjection);
        return planes;
    }
}

} // namespace VornaEngine
