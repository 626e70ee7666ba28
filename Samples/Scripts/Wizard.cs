using VornaEngine;

/// Walks where the axes point, as a character that shoves the crates it meets, and poses the bones of his skinned mesh.
public class Wizard : MonoBehaviour {
    public float speed = 6;
    public Transform chest, hatTip, leftArm, rightArm, leftFoot, rightFoot;

    public bool hasMoved { get; private set; }
    public bool isCheering { get; set; }

    CharacterController character;
    float stride;

    void Awake()
    {
        character = GetComponent<CharacterController>();
    }

    void Update()
    {
        var heading = new Vector3(Input.GetAxis("Horizontal"), 0, Input.GetAxis("Vertical"));
        float pace = Mathf.Min(heading.magnitude, 1);
        // A frame in which no time passes is no step: it would leave him neither walking nor standing.
        if (Time.deltaTime > 0)
            Walk(pace > 0 ? heading.normalized : Vector3.zero, pace * speed);
        Pose(pace);
    }

    void Walk(Vector3 direction, float walkingSpeed)
    {
        character.SimpleMove(direction * walkingSpeed);
        if (walkingSpeed <= 0)
            return;
        float distance = walkingSpeed * Time.deltaTime;
        transform.rotation = Quaternion.Slerp(transform.rotation, Quaternion.LookRotation(direction), 2 * distance);
        stride += 2.2f * distance;
        hasMoved = true;
    }

    // The crates give way to him; he does not give way to them.
    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (hit.rigidbody != null && !hit.rigidbody.isKinematic)
            hit.push = true;
    }

    void Pose(float pace)
    {
        float swing = pace * Mathf.Sin(stride);
        float breath = Mathf.Sin(2 * Time.time);
        float armLift = isCheering ? 125 + 20 * Mathf.Sin(9 * Time.time) : 28 + 3 * breath;

        chest.localRotation = Quaternion.Euler(12 * pace + breath, 10 * swing, 4 * swing);
        hatTip.localRotation = Quaternion.Euler(-30 - 30 * pace, 0, 25 + 5 * breath - 22 * swing);
        leftArm.localRotation = Quaternion.Euler(50 * swing, 0, -armLift);
        rightArm.localRotation = Quaternion.Euler(-50 * swing, 0, armLift);
        leftFoot.localRotation = Quaternion.Euler(-40 * swing, 0, 0);
        rightFoot.localRotation = Quaternion.Euler(40 * swing, 0, 0);
    }
}
