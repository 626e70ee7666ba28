using VornaEngine;

/// Weaves around the middle of the plaza, its light pulsing.
public class Wisp : MonoBehaviour {
    /// Where on the round it starts, in radians.
    public float phase;

    void Start()
    {
        // Each wisp at its own point of the pulse.
        AnimationState pulse = animation["pulse"];
        pulse.time = phase / (2 * Mathf.PI) * pulse.length;
    }

    void Update()
    {
        float angle = phase + 0.35f * Time.time;
        float radius = 6.5f + 2 * Mathf.Sin(2 * angle);
        transform.position =
            new Vector3(radius * Mathf.Cos(angle), 1.7f + 0.4f * Mathf.Sin(7 * angle), radius * Mathf.Sin(angle));
    }
}
