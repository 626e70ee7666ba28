namespace VornaEngine {

/// Where a ray met a collider.
public partial struct RaycastHit {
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

    /// The mesh's texture coordinates at the hit, for a mesh collider; zero for any other.
    public Vector2 textureCoord
    {
        get {
            Vector2 result;
            CalculateRaycastTexCoord(out result, m_Collider, m_UV, m_Point, m_FaceID, 0);
            return result;
        }
    }
}

} // namespace VornaEngine
