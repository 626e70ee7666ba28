using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Writes down the collisions of its game object, with no "OnCollisionStay".
public class CollisionLog : MonoBehaviour {
    public readonly List<string> Heard = new List<string>();
    public Collision Last;

    void OnCollisionEnter(Collision collision)
    {
        Heard.Add("Enter " + collision.collider.name);
        Last = collision;
    }

    void OnCollisionExit(Collision collision) => Heard.Add("Exit " + collision.collider.name);
}

/// Writes down the triggers of its game object, and may misbehave in them.
public class TriggerLog : MonoBehaviour {
    public readonly List<string> Heard = new List<string>();
    public bool DestroysAtOnce;
    public bool Deactivates;

    void OnTriggerEnter(Collider other)
    {
        Heard.Add("Enter " + other.name);
        if (DestroysAtOnce)
            DestroyImmediate(other.gameObject);
        if (Deactivates)
            other.gameObject.active = false;
    }

    void OnTriggerStay(Collider other) => Heard.Add("Stay " + other.name);
    void OnTriggerExit(Collider other) => Heard.Add("Exit " + other.name);
}

public class Dynamics : GameTest {
    static GameObject Make(PrimitiveType type, string name, Vector3 position, Vector3 scale)
    {
        GameObject made = GameObject.CreatePrimitive(type);
        made.name = name;
        made.transform.position = position;
        made.transform.localScale = scale;
        return made;
    }

    static GameObject MakeFloor(string name = "Floor") =>
        Make(PrimitiveType.Cube, name, new Vector3(0, -0.5f, 0), new Vector3(40, 1, 40));

    public IEnumerator ABoxOnAFloorRestsSleepsAndWakesWhenTheFloorGoes()
    {
        GameObject floor = MakeFloor();
        GameObject box = Make(PrimitiveType.Cube, "Box", new Vector3(0, 1, 0), Vector3.one);
        Rigidbody body = box.AddComponent<Rigidbody>();
        CollisionLog boxLog = box.AddComponent<CollisionLog>();
        CollisionLog floorLog = floor.AddComponent<CollisionLog>();
        yield return new WaitForSeconds(3);
        Assert.Near(0.5f, box.transform.position.y, 0.03f);
        Assert.That(body.IsSleeping(), "The box does not sleep");
        Assert.Sequence(new[] { "Enter Floor" }, boxLog.Heard);
        Assert.Sequence(new[] { "Enter Box" }, floorLog.Heard);

        // Side B sees the same touch the other way round.
        Collision seenByBox = boxLog.Last, seenByFloor = floorLog.Last;
        Assert.That(seenByBox.rigidbody == null && seenByFloor.rigidbody == body);
        Assert.That(seenByBox.contacts[0].thisCollider == box.collider);
        Assert.That(seenByFloor.contacts[0].thisCollider == floor.collider);
        Assert.Near(Vector3.up, seenByBox.contacts[0].normal);
        Assert.Near(Vector3.down, seenByFloor.contacts[0].normal);
        Assert.Near(-seenByBox.relativeVelocity, seenByFloor.relativeVelocity);

        floor.active = false;
        Assert.That(!body.IsSleeping(), "The box sleeps on without its floor");
        yield return new WaitForSeconds(0.5f);
        Assert.That(box.transform.position.y < 0, "The box does not fall");
        Destroy(box);
        Destroy(floor);
    }

    public IEnumerator ABoxLeavingAWallHearsExitAndSoDoesTheWall()
    {
        // Far above what the other cases leave behind, and without gravity.
        GameObject wall = Make(PrimitiveType.Cube, "Wall", new Vector3(3, 200, 0), new Vector3(1, 4, 4));
        GameObject box = Make(PrimitiveType.Cube, "Box", new Vector3(0, 200, 0), Vector3.one);
        Rigidbody body = box.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.velocity = new Vector3(5, 0, 0);
        CollisionLog boxLog = box.AddComponent<CollisionLog>();
        CollisionLog wallLog = wall.AddComponent<CollisionLog>();
        yield return new WaitForSeconds(0.8f);
        Assert.That(boxLog.Heard.Contains("Enter Wall"), "The box does not reach the wall");
        body.velocity = new Vector3(-5, 0, 0);
        yield return new WaitForSeconds(0.3f);
        Assert.Sequence(new[] { "Enter Wall", "Exit Wall" }, boxLog.Heard);
        Assert.Sequence(new[] { "Enter Box", "Exit Box" }, wallLog.Heard);
        Destroy(box);
        Destroy(wall);
    }

    public IEnumerator AnLOfTwoBoxesNamesTheChildInItsContacts()
    {
        GameObject floor = MakeFloor();
        GameObject body = new GameObject("L");
        body.AddComponent<BoxCollider>().size = new Vector3(2, 1, 1);
        GameObject leg = new GameObject("Leg");
        leg.transform.parent = body.transform;
        leg.transform.localPosition = new Vector3(0.5f, -1.5f, 0);
        leg.layer = 8;
        BoxCollider legCollider = leg.AddComponent<BoxCollider>();
        legCollider.size = new Vector3(1, 2, 1);
        legCollider.material = new PhysicMaterial("Rubber");
        body.transform.position = new Vector3(0, 3, 0);
        Rigidbody rigidbody = body.AddComponent<Rigidbody>();
        rigidbody.mass = 4;
        body.AddComponent<CollisionLog>();
        Assert.Near(new Vector3(0.25f, -0.75f, 0), rigidbody.centerOfMass);
        yield return new WaitForSeconds(0.6f);

        Collision first = body.GetComponent<CollisionLog>().Last;
        Assert.That(first != null, "The L does not land");
        Assert.That(first.contacts[0].thisCollider == legCollider, "The contact does not name the leg");
        Assert.Equal(8, legCollider.gameObject.layer);
        Assert.Equal("Rubber (Instance)", legCollider.material.name);
        Destroy(body);
        Destroy(floor);
    }

    public IEnumerator ATriggerOnAChildHearsSleepingAndKinematicBodies()
    {
        GameObject holder = new GameObject("Holder");
        holder.AddComponent<Rigidbody>().isKinematic = true;
        GameObject zone = Make(PrimitiveType.Sphere, "Zone", Vector3.zero, Vector3.one * 4);
        zone.transform.parent = holder.transform;
        zone.collider.isTrigger = true;
        TriggerLog log = zone.AddComponent<TriggerLog>();

        GameObject sleeper = Make(PrimitiveType.Cube, "Sleeper", new Vector3(0.5f, 0, 0), Vector3.one);
        sleeper.AddComponent<Rigidbody>().useGravity = false;
        sleeper.rigidbody.Sleep();
        GameObject mover = Make(PrimitiveType.Cube, "Mover", new Vector3(0, 10, 0), Vector3.one);
        mover.AddComponent<Rigidbody>().isKinematic = true;
        mover.rigidbody.MovePosition(new Vector3(-0.5f, 0, 0));
        yield return new WaitForFixedUpdate();
        yield return new WaitForFixedUpdate();
        Assert.That(log.Heard.Contains("Enter Sleeper"), "The sleeper is not heard");
        Assert.That(log.Heard.Contains("Enter Mover"), "The kinematic body is not heard");
        Assert.That(log.Heard.Contains("Stay Sleeper"), "The sleeper does not stay");

        // A handler that destroys at once is refused; one that deactivates the other side breaks nothing.
        ExpectLog("Destroying object immediately is not permitted during physics trigger and contact callbacks");
        log.DestroysAtOnce = true;
        GameObject victim = Make(PrimitiveType.Cube, "Victim", Vector3.zero, Vector3.one);
        yield return new WaitForFixedUpdate();
        yield return new WaitForFixedUpdate();
        Assert.That(victim != null, "The victim was destroyed at once");
        log.DestroysAtOnce = false;
        log.Deactivates = true;
        GameObject other = Make(PrimitiveType.Cube, "Other", Vector3.zero, Vector3.one);
        yield return new WaitForFixedUpdate();
        yield return new WaitForFixedUpdate();
        Assert.That(!other.active, "The other side was not deactivated");
        foreach (GameObject made in new[] { holder, sleeper, mover, victim, other })
            Destroy(made);
        // Gone before the next case builds where they stood, however many steps are left in this frame.
        yield return null;
    }

    class SlopeCase {
        public string Name;
        public float BlockFriction, SlopeFriction;
        public PhysicMaterialCombine Combine;
        public Rigidbody Block;
        public Vector3 Start;

        public SlopeCase(string name, float blockFriction, float slopeFriction, PhysicMaterialCombine combine)
        {
            Name = name;
            BlockFriction = blockFriction;
            SlopeFriction = slopeFriction;
            Combine = combine;
        }
    }

    public IEnumerator FrictionHoldsBelowTheStaticValueAndTheCombineModesChangeTheSlide()
    {
        // A slope of 20 degrees needs a friction of tan 20 = 0.36 to hold a block.
        var cases = new[] {
            new SlopeCase("holds", 0.5f, 0.5f, PhysicMaterialCombine.Average),
            new SlopeCase("average", 0.2f, 0.4f, PhysicMaterialCombine.Average),
            new SlopeCase("minimum", 0.2f, 0.4f, PhysicMaterialCombine.Minimum),
            new SlopeCase("multiply", 0.2f, 0.4f, PhysicMaterialCombine.Multiply),
            new SlopeCase("maximum", 0.2f, 0.4f, PhysicMaterialCombine.Maximum),
        };
        var made = new List<GameObject>();
        float x = 0;
        foreach (SlopeCase c in cases) {
            GameObject slope = Make(PrimitiveType.Cube, "Slope " + c.Name, new Vector3(x, 0, 0), new Vector3(2, 0.2f, 30));
            slope.transform.rotation = Quaternion.Euler(20, 0, 0);
            slope.collider.sharedMaterial =
                new PhysicMaterial { staticFriction = c.SlopeFriction, dynamicFriction = c.SlopeFriction };
            // Resting on the slope's top face, 0.1 above its middle.
            GameObject block = Make(PrimitiveType.Cube, "Block " + c.Name,
                                    slope.transform.TransformPoint(new Vector3(0, 3, 0)), Vector3.one);
            block.transform.rotation = slope.transform.rotation;
            block.collider.sharedMaterial = new PhysicMaterial {
                staticFriction = c.BlockFriction, dynamicFriction = c.BlockFriction, frictionCombine = c.Combine,
            };
            c.Block = block.AddComponent<Rigidbody>();
            c.Start = block.transform.position;
            made.Add(slope);
            made.Add(block);
            x += 5;
        }
        yield return new WaitForSeconds(1.5f);
        var slides = new Dictionary<string, float>();
        foreach (SlopeCase c in cases)
            slides[c.Name] = (c.Block.position - c.Start).magnitude;
        Assert.That(slides["holds"] < 0.1f, "The block slides at friction 0.5: " + slides["holds"]);
        Assert.That(slides["maximum"] < 0.1f, "The block slides at the larger friction: " + slides["maximum"]);
        Assert.That(slides["average"] > 0.3f, "The block holds at friction 0.3");
        Assert.That(slides["minimum"] > slides["average"], "The smaller friction slides no further");
        Assert.That(slides["multiply"] > slides["minimum"], "Friction 0.08 slides no further than 0.2");
        foreach (GameObject gameObject in made)
            Destroy(gameObject);
    }

    public IEnumerator ABallReboundsAtItsBouncinessAboveTheThreshold()
    {
        GameObject floor = MakeFloor();
        var bouncy = new PhysicMaterial { bouncyness = 0.8f, bounceCombine = PhysicMaterialCombine.Maximum };
        GameObject ball = Make(PrimitiveType.Sphere, "Ball", new Vector3(0, 3, 0), Vector3.one);
        ball.collider.sharedMaterial = bouncy;
        Rigidbody body = ball.AddComponent<Rigidbody>();
        float fastestDown = 0, fastestUp = 0;
        for (float time = 0; time < 1.2f; time += Time.fixedDeltaTime) {
            yield return new WaitForFixedUpdate();
            fastestDown = Mathf.Max(fastestDown, -body.velocity.y);
            fastestUp = Mathf.Max(fastestUp, body.velocity.y);
        }
        Assert.Near(0.8f, fastestUp / fastestDown, 0.1f);

        // Below the threshold it stays down.
        Physics.bounceThreshold = 100;
        body.position = new Vector3(0, 3, 0);
        body.velocity = Vector3.zero;
        fastestUp = 0;
        for (float time = 0; time < 1.2f; time += Time.fixedDeltaTime) {
            yield return new WaitForFixedUpdate();
            fastestUp = Mathf.Max(fastestUp, body.velocity.y);
        }
        Assert.That(fastestUp < 0.5f, "The ball bounces below the threshold");
        Physics.bounceThreshold = 2;
        Destroy(ball);
        Destroy(floor);
        yield return null;
    }

    public IEnumerator APlatformMovedByMovePositionCarriesABox()
    {
        GameObject platform = Make(PrimitiveType.Cube, "Platform", Vector3.zero, new Vector3(6, 1, 6));
        Rigidbody carrier = platform.AddComponent<Rigidbody>();
        carrier.isKinematic = true;
        GameObject box = Make(PrimitiveType.Cube, "Load", new Vector3(0, 1, 0), Vector3.one);
        box.AddComponent<Rigidbody>();
        yield return new WaitForSeconds(0.5f);
        for (int step = 1; step <= 50; ++step) {
            carrier.MovePosition(new Vector3(step * 0.02f, 0, 0));
            yield return new WaitForFixedUpdate();
        }
        Assert.Near(1, platform.transform.position.x, 0.05f);
        Assert.Near(1, box.transform.position.x, 0.2f);
        Destroy(platform);
        Destroy(box);
    }

    public IEnumerator AnExtrapolatedBodyIsShownAheadOfItsLastStep()
    {
        // Frames of 1/30 s over steps of 0.02 s end between steps.
        Time.captureFramerate = 30;
        GameObject ball = Make(PrimitiveType.Sphere, "Runner", new Vector3(0, 50, 0), Vector3.one);
        Rigidbody body = ball.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.interpolation = RigidbodyInterpolation.Extrapolate;
        body.velocity = new Vector3(2, 0, 0);
        yield return new WaitForFixedUpdate();
        float furthestAhead = 0;
        for (int frame = 0; frame < 6; ++frame) {
            yield return null;
            float ahead = Time.time - Time.fixedTime;
            Assert.Near(body.position.x + 2 * ahead, ball.transform.position.x, 0.002f);
            furthestAhead = Mathf.Max(furthestAhead, ball.transform.position.x - body.position.x);
        }
        Assert.That(furthestAhead > 0.01f, "The body is never shown ahead: " + furthestAhead);
        Time.captureFramerate = 0;
        Destroy(ball);
    }

    public void QueriesReachFarAndTestShapesNotBounds()
    {
        // Far above what the other cases leave behind until the end of the frame.
        Vector3 start = new Vector3(0, 500, 0);
        GameObject far = Make(PrimitiveType.Cube, "Far", start + new Vector3(10000, 0, 0), Vector3.one);
        RaycastHit hit;
        Assert.That(Physics.Raycast(start, Vector3.right, out hit), "The endless ray misses");
        Assert.That(hit.collider == far.collider, "The ray hits " + hit.collider);
        Assert.Near(9999.5f, hit.distance, 0.01f);
        far.layer = 2;
        Assert.That(!Physics.Raycast(start, Vector3.right), "The ray hits a collider on Ignore Raycast");

        GameObject ball = Make(PrimitiveType.Sphere, "Ball", new Vector3(0, 100, 0), Vector3.one * 2);
        Assert.Equal(0, Physics.OverlapSphere(new Vector3(1, 101, 0), 0.3f).Length);
        Assert.Equal(1, Physics.OverlapSphere(new Vector3(1.1f, 100, 0), 0.3f).Length);
        ball.layer = 2;
        Assert.Equal(0, Physics.OverlapSphere(new Vector3(1.1f, 100, 0), 0.3f).Length);
        Assert.Equal(1, Physics.OverlapSphere(new Vector3(1.1f, 100, 0), 0.3f, Physics.AllLayers).Length);

        Assert.That(!Physics.Raycast(Vector3.zero, Vector3.zero, out hit) && hit.collider == null);
        Assert.Equal(0, Physics.RaycastAll(Vector3.zero, Vector3.zero).Length);
        Physics.penetrationPenaltyForce = 3;
        Assert.Equal(0f, Physics.penetrationPenaltyForce);
        Physics.sleepVelocity = -2;
        Assert.Near(2, Physics.sleepVelocity);
        Physics.sleepVelocity = 0.15f;
        Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(null, ball.collider));
        Destroy(far);
        Destroy(ball);
    }
}
