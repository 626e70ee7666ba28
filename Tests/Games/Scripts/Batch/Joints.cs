using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Writes down the joint breaks of its game object, and whether the joint was still there to hear them.
public class JointBreakLog : MonoBehaviour {
    public readonly List<float> Heard = new List<float>();
    public bool JointPresent;

    void OnJointBreak(float impulse)
    {
        Heard.Add(impulse);
        JointPresent = GetComponent<FixedJoint>() != null;
    }
}

public class Joints : GameTest {
    /// A weightless cube at a height of its own, so that the cases do not meet.
    static GameObject MakeBody(string name, Vector3 position, Vector3 scale)
    {
        GameObject made = GameObject.CreatePrimitive(PrimitiveType.Cube);
        made.name = name;
        made.transform.position = position;
        made.transform.localScale = scale;
        made.AddComponent<Rigidbody>().useGravity = false;
        return made;
    }

    public IEnumerator AHingeTurnsByItsMotorStopsAtItsLimitAndSpringsToItsTarget()
    {
        GameObject door = MakeBody("Door", new Vector3(0, 100, 0), new Vector3(1, 2, 0.1f));
        HingeJoint hinge = door.AddComponent<HingeJoint>();
        Assert.That(door.hingeJoint == hinge, "hingeJoint is not the hinge");
        hinge.anchor = new Vector3(-0.5f, 0, 0);
        hinge.axis = Vector3.up;
        hinge.motor = new JointMotor { targetVelocity = 90, force = 50 };
        hinge.useMotor = true;
        yield return new WaitForSeconds(0.5f);
        Assert.Near(90, hinge.velocity, 3);
        Assert.That(hinge.angle > 20, "The motor does not turn the door: " + hinge.angle);

        hinge.limits = new JointLimits { min = -10, max = 60, minHardness = 1, maxHardness = 1 };
        hinge.useLimits = true;
        yield return new WaitForSeconds(1);
        Assert.Near(60, hinge.angle, 3);
        Assert.Near(1, hinge.limits.maxHardness);

        hinge.useMotor = false;
        hinge.useLimits = false;
        hinge.spring = new JointSpring { spring = 20, damper = 4, targetPosition = -30 };
        hinge.useSpring = true;
        yield return new WaitForSeconds(3);
        Assert.Near(-30, hinge.angle, 2);
        Assert.Near(0, hinge.velocity, 2);
        // The hinge's end stays where it was anchored.
        Assert.Near(new Vector3(-0.5f, 100, 0), door.transform.TransformPoint(hinge.anchor), 0.02f);

        door.active = false;
        Assert.Near(0, door.hingeJoint.angle);
        Destroy(door);
    }

    public IEnumerator ACharacterJointSwingsPastARightAngle()
    {
        // An arm along x, its shoulder at the origin of its height, swung about y up to its 120-degree limit.
        GameObject arm = MakeBody("Arm", new Vector3(0.5f, 110, 0), new Vector3(1, 0.2f, 0.2f));
        CharacterJoint joint = arm.AddComponent<CharacterJoint>();
        joint.anchor = new Vector3(-0.5f, 0, 0);
        joint.swing1Limit = new SoftJointLimit { limit = 120 };
        Assert.Near(-20, joint.lowTwistLimit.limit);
        arm.rigidbody.angularVelocity = new Vector3(0, 5, 0);
        arm.rigidbody.velocity = new Vector3(0, 0, -2.5f);
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            yield return new WaitForFixedUpdate();
            widest = Mathf.Max(widest, Vector3.Angle(Vector3.right, arm.transform.right));
        }
        Assert.That(widest > 100 && widest < 125, "The arm swings to " + widest + " degrees");
        Destroy(arm);
    }

    public IEnumerator AConfigurableJointsSlerpDriveTurnsTheBodyToItsTarget()
    {
        GameObject body = MakeBody("Driven", new Vector3(0, 120, 0), Vector3.one);
        ConfigurableJoint joint = body.AddComponent<ConfigurableJoint>();
        Assert.That(joint.xMotion == ConfigurableJointMotion.Free && joint.projectionAngle == 5, "Not free at first");
        joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion.Locked;
        joint.rotationDriveMode = RotationDriveMode.Slerp;
        joint.slerpDrive = new JointDrive { mode = JointDriveMode.Position, positionSpring = 40, positionDamper = 8,
                                            maximumForce = 1000 };
        Quaternion target = Quaternion.AngleAxis(60, Vector3.up);
        joint.targetRotation = target;
        yield return new WaitForSeconds(3);
        // The drive turns the connected side, here the world, to the target as the body sees it: the body takes
        // the inverse.
        Assert.That(Quaternion.Angle(Quaternion.Inverse(target), body.transform.rotation) < 2,
                    "The body turns to " + body.transform.rotation.eulerAngles);
        Assert.Near(new Vector3(0, 120, 0), body.transform.position, 0.01f);
        Destroy(body);
    }

    public IEnumerator ProjectionPullsAStretchedChainBack()
    {
        var links = new List<GameObject>();
        for (int i = 0; i < 4; ++i) {
            GameObject link = MakeBody("Link" + i, new Vector3(0, 130 - 0.5f * (i + 1), 0), new Vector3(0.2f, 0.2f, 0.2f));
            ConfigurableJoint joint = link.AddComponent<ConfigurableJoint>();
            joint.anchor = new Vector3(0, 1.25f, 0);
            joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion.Locked;
            joint.projectionMode = JointProjectionMode.PositionOnly;
            joint.projectionDistance = 0.05f;
            if (i > 0)
                joint.connectedBody = links[i - 1].rigidbody;
            links.Add(link);
        }
        yield return new WaitForFixedUpdate();
        links[3].transform.position += new Vector3(3, 0, 0);
        yield return new WaitForFixedUpdate();
        for (int i = 1; i < links.Count; ++i)
            Assert.That(Vector3.Distance(links[i].transform.position, links[i - 1].transform.position) < 0.56f,
                        "Link " + i + " is still pulled away");
        foreach (GameObject link in links)
            Destroy(link);
    }

    public IEnumerator TorqueAloneBreaksAJointWhichIsGoneInThatStep()
    {
        GameObject body = MakeBody("Welded", new Vector3(0, 140, 0), Vector3.one);
        FixedJoint joint = body.AddComponent<FixedJoint>();
        Assert.That(float.IsPositiveInfinity(joint.breakForce), "A joint breaks under some force at first");
        joint.breakTorque = 5;
        JointBreakLog log = body.AddComponent<JointBreakLog>();
        body.rigidbody.AddForce(new Vector3(5000, 0, 0));
        yield return new WaitForFixedUpdate();
        Assert.That(log.Heard.Count == 0 && body.GetComponent<FixedJoint>() != null, "A force broke the joint");

        body.rigidbody.AddTorque(new Vector3(0, 200, 0));
        yield return new WaitForFixedUpdate();
        Assert.Sequence(new[] { 1 }, new[] { log.Heard.Count });
        Assert.That(log.JointPresent, "The joint was gone before its break was told");
        Assert.That(log.Heard[0] > 0, "No break impulse");
        Assert.That(body.GetComponent<FixedJoint>() == null, "The broken joint stays");
        Destroy(body);
    }

    public IEnumerator AConnectedBodyIsReadBackAndNullTiesToTheWorld()
    {
        GameObject anchor = MakeBody("Anchor", new Vector3(0, 150, 0), Vector3.one);
        GameObject swing = MakeBody("Swing", new Vector3(0, 148, 0), Vector3.one);
        SpringJoint spring = swing.AddComponent<SpringJoint>();
        Assert.That(spring.connectedBody == null, "A new joint is tied to a body");
        Assert.Near(0.5f, spring.maxDistance);
        spring.connectedBody = anchor.rigidbody;
        Assert.That(spring.connectedBody == anchor.rigidbody, "The connected body is not read back");
        spring.connectedBody = null;
        Assert.That(spring.connectedBody == null, "The joint is not tied to the world");
        yield return null;

        HingeJoint hinge = anchor.AddComponent<HingeJoint>();
        hinge.motor = new JointMotor { targetVelocity = 1, force = 2, freeSpin = true };
        Assert.That(hinge.motor.freeSpin && hinge.motor.force == 2, "The motor does not read back");
        Destroy(anchor);
        Destroy(swing);
    }
}
