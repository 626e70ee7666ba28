using System.Runtime.InteropServices;

namespace VornaEngine {

/// What "OnControllerColliderHit" tells: a shape that the character's move ran into.
[StructLayout(LayoutKind.Sequential)]
public class ControllerColliderHit {
    // The engine fills these.
    CharacterController m_Controller;
    Collider m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int m_Push;

    public CharacterController controller => m_Controller;
    public Collider collider => m_Collider;
    public Rigidbody rigidbody => m_Collider != null ? m_Collider.attachedRigidbody : null;
    public GameObject gameObject => m_Collider != null ? m_Collider.gameObject : null;
    public Transform transform => m_Collider != null ? m_Collider.transform : null;
    public Vector3 point => m_Point;
    public Vector3 normal => m_Normal;
    public Vector3 moveDirection => m_MoveDirection;
    public float moveLength => m_MoveLength;
    /// Set by a handler to have the character push the body it touched.
    public bool push { get => m_Push != 0; set => m_Push = value ? 1 : 0; }
}

} // namespace VornaEngine
