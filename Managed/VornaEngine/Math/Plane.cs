namespace VornaEngine {

/// The points for which `Dot(normal, point) + distance` is 0. The constructors normalise the normal.
public partial struct Plane {
    public Vector3 normal;
    public float distance;

    public Plane(Vector3 normal, float distance)
    {
        this.normal = normal.normalized;
        this.distance = distance;
    }

    public Plane(Vector3 normal, Vector3 point) : this(normal, -Vector3.Dot(normal.normalized, point)) {}

    /// Seen from the side of the normal, the points run clockwise.
    public Plane(Vector3 a, Vector3 b, Vector3 c) : this(Vector3.Cross((b - a).normalized, (c - a).normalized), a) {}

    /// Positive on the side of the normal.
    public float GetDistanceToPoint(Vector3 point) => Vector3.Dot(normal, point) + distance;
    public bool GetSide(Vector3 point) => GetDistanceToPoint(point) > 0;

    /// `enter` is the distance along the ray: negative for a plane behind it, and 0 for one that it is parallel to.
    public bool Raycast(Ray ray, out float enter)
    {
        float approach = -Vector3.Dot(normal, ray.direction);
        enter = Mathf.Approximately(approach, 0) ? 0 : GetDistanceToPoint(ray.origin) / approach;
        return enter > 0;
    }

    public override string ToString() => Mathf.Format("Normal: {0}, Distance: {1:F1}", normal, distance);
}

} // namespace VornaEngine
