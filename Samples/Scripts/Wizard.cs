using VornaEngine;

/// Walks where the axes point, on a kinematic body that shoves what it meets. His clips follow the pace: he stands,
/// walks, and cheers with his arms over either.
public class Wizard : MonoBehaviour {
    public float speed = 6;
    public float plazaRadius = 10.3f;
    /// The ground that one loop of the walk covers, so that the feet keep to it.
    public float strideLength = 2.85f;
    public AudioClip footstep;

    public bool hasMoved { get; private set; }
    public bool isCheering { get; set; }

    Vector3 heading;
    float pace;
    string playing = "idle";
    bool cheering;

    void Start()
    {
        AnimationState cheer = animation["cheer"];
        cheer.layer = 1;
        cheer.AddMixingTransform(transform.Find("chest/leftArm"));
        cheer.AddMixingTransform(transform.Find("chest/rightArm"));
    }

    void Update()
    {
        heading = new Vector3(Input.GetAxis("Horizontal"), 0, Input.GetAxis("Vertical"));
        pace = Mathf.Min(heading.magnitude, 1);

        string wanted = pace > 0.1f ? "walk" : "idle";
        animation["walk"].speed = pace * speed / strideLength;
        if (wanted != playing)
            animation.CrossFade(playing = wanted, 0.25f);
        if (isCheering != cheering) {
            cheering = isCheering;
            if (cheering)
                animation.CrossFade("cheer", 0.3f);
            else
                animation.Blend("cheer", 0, 0.3f);
        }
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
        hasMoved = true;
    }

    // The walk calls this as each foot lands.
    void Footstep()
    {
        if (playing == "walk")
            audio.PlayOneShot(footstep, pace);
    }
}
