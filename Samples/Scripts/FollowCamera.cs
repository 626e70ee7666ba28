using VornaEngine;

/// Trails its target at the distance that it starts with.
public class FollowCamera : MonoBehaviour {
    public Transform target;
    public float stiffness = 4;

    Vector3 offset;

    void Start()
    {
        offset = transform.position - target.position;
    }

    void LateUpdate()
    {
        float share = 1 - Mathf.Exp(-stiffness * Time.deltaTime);
        transform.position = Vector3.Lerp(transform.position, target.position + offset, share);
    }
}
