namespace VornaEngine {

/// The settings of the simulation, and questions about the world.
public static partial class Physics {
    public const int IgnoreRaycastLayer = 1 << 2;
    /// Every layer but "Ignore Raycast".
    public const int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    public const int AllLayers = ~0;

    public static bool Raycast(Vector3 origin, Vector3 direction, float distance = float.PositiveInfinity,
                               int layerMask = DefaultRaycastLayers) =>
        Internal_RaycastTest(origin, direction, distance, layerMask);

    public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo,
                               float distance = float.PositiveInfinity, int layerMask = DefaultRaycastLayers) =>
        Internal_Raycast(origin, direction, out hitInfo, distance, layerMask);

    public static bool Raycast(Ray ray, float distance = float.PositiveInfinity, int layerMask = DefaultRaycastLayers) =>
        Internal_RaycastTest(ray.origin, ray.direction, distance, layerMask);

    public static bool Raycast(Ray ray, out RaycastHit hitInfo, float distance = float.PositiveInfinity,
                               int layerMask = DefaultRaycastLayers) =>
        Internal_Raycast(ray.origin, ray.direction, out hitInfo, distance, layerMask);

    public static RaycastHit[] RaycastAll(Ray ray, float distance = float.PositiveInfinity,
                                          int layerMask = DefaultRaycastLayers) =>
        RaycastAll(ray.origin, ray.direction, distance, layerMask);

}

} // namespace VornaEngine
