using System.Collections;
using VornaEngine;

/// Counts the shapes its character runs into, and has it push the bodies among them when told to.
public class Shover : MonoBehaviour {
    public bool pushes;
    public int hits;
    public Collider last;

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        ++hits;
        last = hit.collider;
        Assert.That(hit.controller == GetComponent<CharacterController>(), "The hit names another controller");
        if (pushes && hit.rigidbody != null)
            hit.push = true;
    }
}

public class Controllers : GameTest {
    /// The centre of a default character whose feet touch the ground: half its height and its skin.
    const float StandingCenter = 1.08f;

    static GameObject Make(string name, Vector3 position, Vector3 scale)
    {
        GameObject made = GameObject.CreatePrimitive(PrimitiveType.Cube);
        made.name = name;
        made.transform.position = position;
        made.transform.localScale = scale;
        return made;
    }

    static CharacterController MakeCharacter(Vector3 feet)
    {
        var character = new GameObject("Character");
        character.transform.position = feet;
        var controller = character.AddComponent<CharacterController>();
        controller.center = new Vector3(0, StandingCenter, 0);
        return controller;
    }

    /// Walks along +X for a frame.
    static void Walk(CharacterController character) => character.SimpleMove(new Vector3(3, 0, 0));

    public IEnumerator ClimbsAStepBelowItsStepOffsetOnly()
    {
        Time.captureFramerate = 50;
        GameObject floor = Make("Floor", new Vector3(0, -0.5f, 0), new Vector3(40, 1, 40));
        foreach (float height in new[] { 0.25f, 0.35f }) {
            GameObject step = Make("Step", new Vector3(4, height / 2, 0), new Vector3(4, height, 4));
            CharacterController character = MakeCharacter(Vector3.zero);
            Assert.Near(0.3f, character.stepOffset);
            for (int i = 0; i < 60; ++i) {
                Walk(character);
                yield return null;
            }
            Vector3 feet = character.transform.position;
            if (height < 0.3f) {
                Assert.That(feet.x > 3, "The character does not climb the step");
                Assert.Near(height, feet.y, 0.02f);
            } else {
                Assert.That(feet.x < 2, "The character climbs a step above its offset");
                Assert.Near(0, feet.y, 0.02f);
                Assert.That((character.collisionFlags & CollisionFlags.Sides) != 0, "The step is not met at the side");
            }
            Destroy(step);
            Destroy(character.gameObject);
            yield return null;
        }
        Destroy(floor);
        Time.captureFramerate = 0;
    }

    public IEnumerator RefusesASlopeAboveItsLimit()
    {
        Time.captureFramerate = 50;
        GameObject floor = Make("Floor", new Vector3(0, -0.5f, 0), new Vector3(40, 1, 40));
        // A ramp of 50 degrees whose top face rises from the floor at x = 2.
        float angle = 50 * Mathf.Deg2Rad;
        var normal = new Vector3(-Mathf.Sin(angle), Mathf.Cos(angle), 0);
        var top = new Vector3(2 + 4 * Mathf.Cos(angle), 4 * Mathf.Sin(angle), 0);
        GameObject ramp = Make("Ramp", top - normal * 0.5f, new Vector3(8, 1, 4));
        ramp.transform.rotation = Quaternion.Euler(0, 0, 50);
        foreach (float limit in new[] { 45f, 60f }) {
            CharacterController character = MakeCharacter(Vector3.zero);
            character.slopeLimit = limit;
            for (int i = 0; i < 100; ++i) {
                Walk(character);
                yield return null;
            }
            float height = character.transform.position.y;
            if (limit < 50)
                Assert.That(height < 0.2f, "The character walks up a slope above its limit: " + height);
            else
                Assert.That(height > 1, "The character does not walk up a slope within its limit: " + height);
            Destroy(character.gameObject);
            yield return null;
        }
        Destroy(ramp);
        Destroy(floor);
        Time.captureFramerate = 0;
    }

    public IEnumerator SimpleMoveFallsLandsAndStaysGrounded()
    {
        Time.captureFramerate = 50;
        GameObject floor = Make("Floor", new Vector3(0, -0.5f, 0), new Vector3(40, 1, 40));
        CharacterController character = MakeCharacter(new Vector3(0, 3, 0));
        Shover shover = character.gameObject.AddComponent<Shover>();
        int frames = 0;
        // An upward speed is no jump.
        while (!character.SimpleMove(new Vector3(0, 10, 0)) && frames++ < 100) {
            Assert.That(character.velocity.y <= 0, "The character rises");
            yield return null;
        }
        Assert.That(character.isGrounded, "The character does not land");
        Assert.Near(0, character.transform.position.y, 0.02f);
        for (int i = 0; i < 20; ++i) {
            yield return null;
            Assert.That(character.SimpleMove(Vector3.zero), "The character leaves the ground");
        }
        Assert.Near(0, character.velocity.y, 0.05f);
        Assert.That(shover.last == floor.collider, "The floor is not reported");
        Destroy(character.gameObject);
        Destroy(floor);
        Time.captureFramerate = 0;
    }

    public IEnumerator AHandlerThatSetsThePushFlagPushesABody()
    {
        Time.captureFramerate = 50;
        GameObject floor = Make("Floor", new Vector3(0, -0.5f, 0), new Vector3(40, 1, 40));
        foreach (bool pushes in new[] { false, true }) {
            GameObject crate = Make("Crate", new Vector3(1.5f, 0.5f, 0), Vector3.one);
            crate.AddComponent<Rigidbody>();
            CharacterController character = MakeCharacter(Vector3.zero);
            Shover shover = character.gameObject.AddComponent<Shover>();
            shover.pushes = pushes;
            for (int i = 0; i < 30; ++i) {
                Walk(character);
                yield return null;
            }
            Assert.That(shover.hits > 0, "No hit is reported");
            if (pushes)
                Assert.That(crate.transform.position.x > 2, "The crate is not pushed");
            else
                Assert.Near(1.5f, crate.transform.position.x, 0.01f);
            Destroy(crate);
            Destroy(character.gameObject);
            yield return null;
        }
        Destroy(floor);
        Time.captureFramerate = 0;
    }
}
