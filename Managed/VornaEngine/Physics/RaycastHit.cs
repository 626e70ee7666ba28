namespace VornaEngine {

/// Where a ray met a collider.
public struct RaycastHit {
    Vector3 m_Point;
    Vector3 m_Normal;
    int m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider m_Collider;

    public Vector3 point => m_Point;
    public Vector3 normal => m_Normal;
    public float distance => m_Distance;
    /// Of the triangle hit, for meshes.
    public int triangleIndex => m_FaceID;
    /// Where the hit lies in the triangle.
    public Vector2 barycentricCoordinate => m_UV;
    public Collider collider => m_Collider;
}

} // namespace VornaEngine
