namespace VornaEngine {

/// An axis-aligned box.
public partial struct Bounds {
    public Vector3 center;
    /// Half the size.
    public Vector3 extents;

    public Bounds(Vector3 center, Vector3 size)
    {
        this.center = center;
        extents = size / 2;
    }

    public Vector3 size { get => extents * 2; set => extents = value / 2; }
    public Vector3 min { get => center - extents; set => SetMinMax(value, max); }
    public Vector3 max { get => center + extents; set => SetMinMax(min, value); }

    public void SetMinMax(Vector3 min, Vector3 max) => this = new Bounds((min + max) / 2, max - min);

    public void Encapsulate(Vector3 point) => SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point));
    public void Encapsulate(Bounds other) => SetMinMax(Vector3.Min(min, other.min), Vector3.Max(max, other.max));

    /// The faces count as inside.
    public bool Contains(Vector3 point) => Internal_Contains(this, point);
    /// 0 inside the box.
    public float SqrDistance(Vector3 point) => Internal_SqrDistance(this, point);

    public bool IntersectRay(Ray ray) => Internal_IntersectRay(ray, this, out float distance);
    /// The distance is negative when the ray starts inside.
    public bool IntersectRay(Ray ray, out float distance) => Internal_IntersectRay(ray, this, out distance);

    public static bool operator ==(Bounds a, Bounds b) => a.center == b.center && a.extents == b.extents;
    public static bool operator !=(Bounds a, Bounds b) => !(a == b);

    public override bool Equals(object other) =>
        other is Bounds that && center.Equals(that.center) && extents.Equals(that.extents);
    public override int GetHashCode() => Mathf.Hash(center.GetHashCode(), extents.GetHashCode());
    public override string ToString() => $"Center: {center}, Extents: {extents}";
}

} // namespace VornaEngine
