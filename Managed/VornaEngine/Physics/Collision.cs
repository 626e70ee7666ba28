using System.Runtime.InteropServices;

namespace VornaEngine {

/// What "OnCollisionEnter", "OnCollisionStay" and "OnCollisionExit" tell: the other side, and where the two touched.
[StructLayout(LayoutKind.Sequential)]
public class Collision {
    // The engine fills these.
    Vector3 m_RelativeVelocity;
    Rigidbody m_Rigidbody;
    Collider m_Collider;
    ContactPoint[] m_Contacts;

    /// The other side's velocity relative to this one.
    public Vector3 relativeVelocity => m_RelativeVelocity;
    public Rigidbody rigidbody => m_Rigidbody;
    public Collider collider => m_Collider;
    public ContactPoint[] contacts => m_Contacts;
}

} // namespace VornaEngine
