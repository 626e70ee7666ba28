namespace VornaEngine {

/// The base of every collision shape.
public partial class Collider : Component {
    /// This collider alone.
    public bool Raycast(Ray ray, out RaycastHit hitInfo, float distance) =>
        Internal_Raycast(ray.origin, ray.direction, out hitInfo, distance);
}

} // namespace VornaEngine
