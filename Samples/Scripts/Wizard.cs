using VornaEngine;

/// Walks where the axes point, as a character that shoves the crates it meets. His clips follow the pace: he stands,
/// walks, and cheers with his arms over either.
public class Wizard : MonoBehaviour {
    public float speed = 6;
    /// The ground that one loop of the walk covers, so that the feet keep to it.
    public float strideLength = 2.85f;
    public AudioClip footstep;
    /// How far out he may wade, measured across the island's oval shore: beyond it the sea floor drops away.
    public float shoreRadius = 18;

    public bool hasMoved { get; private set; }
    public bool isCheering { get; set; }

    CharacterController character;
    float pace;
    string playing = "idle";
    bool cheering;

    void Awake()
    {
        character = GetComponent<CharacterController>();
    }

    void Start()
    {
        AnimationState cheer = animation["cheer"];
        cheer.layer = 1;
        cheer.AddMixingTransform(transform.Find("chest/leftArm"));
        cheer.AddMixingTransform(transform.Find("chest/rightArm"));
    }

    void Update()
    {
        var heading = new Vector3(Input.GetAxis("Horizontal"), 0, Input.GetAxis("Vertical"));
        pace = Mathf.Min(heading.magnitude, 1);
        // A frame in which no time passes is no step: it would leave him neither walking nor standing.
        if (Time.deltaTime > 0)
            Walk(pace > 0 ? heading.normalized : Vector3.zero, pace * speed);
        Animate();
    }

    void Walk(Vector3 direction, float walkingSpeed)
    {
        character.SimpleMove(direction * walkingSpeed);
        KeepInTheShallows();
        if (walkingSpeed <= 0)
            return;
        float distance = walkingSpeed * Time.deltaTime;
        transform.rotation = Quaternion.Slerp(transform.rotation, Quaternion.LookRotation(direction), 2 * distance);
        hasMoved = true;
    }

    // The shore runs round an oval, narrower from east to west than from north to south.
    void KeepInTheShallows()
    {
        Vector3 place = transform.position;
        var across = new Vector2(place.x * 0.74f, place.z);
        if (across.magnitude <= shoreRadius)
            return;
        across *= shoreRadius / across.magnitude;
        transform.position = new Vector3(across.x / 0.74f, place.y, across.y);
    }

    void Animate()
    {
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

    // The crates give way to him; he does not give way to them.
    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (hit.rigidbody != null && !hit.rigidbody.isKinematic)
            hit.push = true;
    }

    // The walk calls this as each foot lands.
    void Footstep()
    {
        if (playing == "walk")
            audio.PlayOneShot(footstep, pace);
    }
}
