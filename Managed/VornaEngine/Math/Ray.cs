namespace VornaEngine {

/// A half-line.
public partial struct Ray {
    public Vector3 origin;
    Vector3 m_Direction;

    public Ray(Vector3 origin, Vector3 direction)
    {
        this.origin = origin;
        m_Direction = direction.normalized;
    }

    /// Normalised as it is set.
    public Vector3 direction { get => m_Direction; set => m_Direction = value.normalized; }

    public Vector3 GetPoint(float distance) => origin + m_Direction * distance;

    public override string ToString() => $"Origin: {origin}, Direction: {m_Direction}";
}

} // namespace VornaEngine
