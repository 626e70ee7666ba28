using VornaEngine;

/// Walks where the axes point, on a kinematic body that shoves what it meets, and poses the bones of his skinned mesh.
public class Wizard : MonoBehaviour {
    public float speed = 6;
    public float plazaRadius = 10.3f;
    public Transform chest, hatTip, leftArm, rightArm, leftFoot, rightFoot;

    public bool hasMoved { get; private set; }
    public bool isCheering { get; set; }

    float stride;
    Vector3 heading;
    float pace;

    void Update()
    {
        heading = new Vector3(Input.GetAxis("Horizontal"), 0, Input.GetAxis("Vertical"));
        pace = Mathf.Min(heading.magnitude, 1);
        Pose(pace);
    }

    // The body moves in the physics steps, so that what it pushes feels its speed.
    void FixedUpdate()
    {
        if (pace > 0)
            Walk(heading.normalized, pace * speed * Time.deltaTime);
    }

    void Walk(Vector3 direction, float distance)
    {
        Vector3 place = rigidbody.position + direction * distance;
        rigidbody.MovePosition(place.normalized * Mathf.Min(place.magnitude, plazaRadius));
        rigidbody.MoveRotation(Quaternion.Slerp(rigidbody.rotation, Quaternion.LookRotation(direction), 2 * distance));
        stride += 2.2f * distance;
        hasMoved = true;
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
