namespace VornaEngine {

/// Where two colliders touched, as the one that is told sees it: the normal points towards it.
public struct ContactPoint {
    Vector3 m_Point;
    Vector3 m_Normal;
    Collider m_ThisCollider;
    Collider m_OtherCollider;

    public Vector3 point => m_Point;
    public Vector3 normal => m_Normal;
    public Collider thisCollider => m_ThisCollider;
    public Collider otherCollider => m_OtherCollider;
}

} // namespace VornaEngine
