using System;
using System.Collections;
using VornaEngine;

/// Hovers until the seeker walks into it, and then whirls away.
public class Crystal : MonoBehaviour {
    [NonSerialized] public Transform seeker;
    /// Flashes where the crystal is gathered, and then destroys itself.
    public GameObject burst;

    public event Action Gathered;
    /// Whether another player took it, who has counted it already.
    public bool isTakenElsewhere { get; private set; }

    bool touched;

    /// Whirls away as if gathered here.
    public void Vanish()
    {
        isTakenElsewhere = true;
        touched = true;
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.transform == seeker)
            touched = true;
    }

    IEnumerator Start()
    {
        Vector3 ground = transform.position;
        while (!touched) {
            transform.position = ground + Vector3.up * (1 + 0.15f * Mathf.Sin(2 * Time.time + ground.x));
            transform.Rotate(0, 70 * Time.deltaTime, 0);
            yield return null;
        }

        Gathered();
        GameObject flash = Instantiate(burst, transform.position, Quaternion.identity);
        flash.active = true;
        for (float size = 1; size > 0; size -= 2.5f * Time.deltaTime) {
            transform.localScale = Vector3.one * size;
            transform.Translate(0, 7 * Time.deltaTime, 0);
            transform.Rotate(0, 900 * Time.deltaTime, 0);
            yield return null;
        }
        Destroy(gameObject);
    }
}
