using System.Collections;
using VornaEngine;

public class Wheels : GameTest {
    static readonly Vector3[] Places = {
        new Vector3(-1, 0, 1.5f), new Vector3(1, 0, 1.5f), new Vector3(-1, 0, -1.5f), new Vector3(1, 0, -1.5f)
    };

    static WheelCollider MakeWheel(Transform car, Vector3 place)
    {
        var wheel = new GameObject("Wheel");
        wheel.transform.parent = car;
        wheel.transform.localPosition = place;
        var collider = wheel.AddComponent<WheelCollider>();
        collider.radius = 0.4f;
        collider.suspensionDistance = 0.3f;
        collider.suspensionSpring = new JointSpring { spring = 35000, damper = 4500, targetPosition = 0.5f };
        collider.mass = 20;
        return collider;
    }

    /// A car of 1,000 kg on four wheels, facing +Z.
    public IEnumerator ACarAcceleratesSteersAndBrakes()
    {
        Time.captureFramerate = 50;
        GameObject floor = GameObject.CreatePrimitive(PrimitiveType.Cube);
        floor.transform.position = new Vector3(0, -0.5f, 0);
        floor.transform.localScale = new Vector3(400, 1, 400);
        var car = new GameObject("Car");
        car.transform.position = new Vector3(0, 1, 0);
        GameObject hull = GameObject.CreatePrimitive(PrimitiveType.Cube);
        hull.transform.parent = car.transform;
        hull.transform.localPosition = Vector3.zero;
        hull.transform.localScale = new Vector3(2, 0.5f, 4);
        Rigidbody body = car.AddComponent<Rigidbody>();
        body.mass = 1000;
        var wheels = new WheelCollider[4];
        for (int i = 0; i < 4; ++i)
            wheels[i] = MakeWheel(car.transform, Places[i]);

        yield return new WaitForSeconds(2);
        foreach (WheelCollider wheel in wheels) {
            Assert.That(wheel.isGrounded, "A wheel is off the ground");
            Assert.That(wheel.GetGroundHit(out WheelHit hit), "A wheel has no ground hit");
            Assert.That(hit.collider == floor.collider, "The hit names another collider");
            Assert.Near(1000 * 9.81f / 4, hit.force, 200);
            Assert.Near(Vector3.up, hit.normal);
            Assert.Near(0, Vector3.Dot(hit.forwardDir, hit.sidewaysDir));
        }

        foreach (WheelCollider wheel in wheels)
            wheel.motorTorque = 400;
        yield return new WaitForSeconds(2);
        float speed = body.velocity.z;
        Assert.That(speed > 3, "The car does not accelerate: " + speed);
        Assert.Near(speed / (2 * Mathf.PI * 0.4f) * 60, wheels[0].rpm, 15);
        wheels[0].GetGroundHit(out WheelHit driving);
        Assert.That(driving.forwardSlip > 0, "A driven wheel does not slip forward");

        wheels[0].steerAngle = wheels[1].steerAngle = 20;
        Assert.Near(20, wheels[0].steerAngle, 0.001f);
        yield return new WaitForSeconds(0.5f);
        Assert.That(body.angularVelocity.y > 0.1f, "The car does not turn");
        wheels[0].GetGroundHit(out WheelHit turning);
        Assert.That(turning.sidewaysSlip != 0, "A steered wheel does not slip sideways");

        foreach (WheelCollider wheel in wheels) {
            wheel.steerAngle = 0;
            wheel.motorTorque = 0;
            wheel.brakeTorque = 3000;
        }
        yield return new WaitForSeconds(4);
        Assert.That(body.velocity.magnitude < 0.1f, "The car does not stop: " + body.velocity.magnitude);
        Assert.Near(0, wheels[0].rpm, 1);
        Destroy(car);
        Destroy(floor);
        Time.captureFramerate = 0;
    }

    public void TorquesAndSteeringOfAWheelWithoutAShapeReadZero()
    {
        var car = new GameObject("Car");
        car.AddComponent<Rigidbody>();
        WheelCollider wheel = MakeWheel(car.transform, Vector3.zero);
        wheel.gameObject.active = false;
        wheel.motorTorque = 5;
        wheel.steerAngle = 30;
        Assert.Near(0, wheel.motorTorque);
        Assert.Near(0, wheel.steerAngle);
        Assert.That(!wheel.isGrounded && !wheel.GetGroundHit(out WheelHit hit), "A wheel without a shape touches");
        Destroy(car);
    }
}
