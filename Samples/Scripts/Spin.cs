using VornaEngine;

public class Spin : MonoBehaviour {
    public Vector3 degreesPerSecond;

    void Update()
    {
        transform.Rotate(degreesPerSecond * Time.deltaTime, Space.World);
    }
}
