using System.Collections;
using VornaEngine;

/// The level "Empty" holds nothing.
public class DynamicsLevels : GameTest {
    static GameObject Make(PrimitiveType type, string name, Vector3 position, Vector3 scale)
    {
        GameObject made = GameObject.CreatePrimitive(type);
        made.name = name;
        made.transform.position = position;
        made.transform.localScale = scale;
        return made;
    }

    static IEnumerator LoadTheEmptyLevel()
    {
        Application.LoadLevel("Empty");
        while (Application.isLoadingLevel)
            yield return null;
        yield return new WaitForFixedUpdate();
    }

    public IEnumerator AChangeKeepsABodyMovingButRebuildsTheShapesThatIgnoredEachOther()
    {
        // The kept objects sit out the change inactive: the box keeps its fall, but its shape and the floor's are made
        // anew, without the pair's flag, so the box that ignored the floor lands on it.
        GameObject floor = Make(PrimitiveType.Cube, "Floor", new Vector3(0, -0.5f, 0), new Vector3(10, 1, 10));
        GameObject box = Make(PrimitiveType.Cube, "Box", new Vector3(0, 3, 0), Vector3.one);
        Rigidbody body = box.AddComponent<Rigidbody>();
        Physics.IgnoreCollision(box.collider, floor.collider, true);
        DontDestroyOnLoad(floor);
        DontDestroyOnLoad(box);
        yield return StartCoroutine(LoadTheEmptyLevel());
        Assert.Equal("Empty", Application.loadedLevelName);
        Assert.That(body.velocity.y < 0, "The kept box does not fall");
        yield return new WaitForSeconds(1);
        Assert.Near(0.5f, box.transform.position.y, 0.05f);
        Destroy(box);
        Destroy(floor);
        yield return null;
    }

    public IEnumerator AChangeEmptyingTheSceneRecreatesItAndEveryMaterialStillWorks()
    {
        var bouncy = new PhysicMaterial("Bouncy") { bouncyness = 0.8f, bounceCombine = PhysicMaterialCombine.Maximum };
        Physics.gravity = new Vector3(0, -20, 0);
        // A material made at run time goes with the scene unless it is kept.
        DontDestroyOnLoad(bouncy);
        yield return StartCoroutine(LoadTheEmptyLevel());
        Assert.Equal("Empty", Application.loadedLevelName);
        Assert.Near(0.8f, bouncy.bouncyness);
        Assert.Equal(PhysicMaterialCombine.Maximum, bouncy.bounceCombine);

        GameObject floor = Make(PrimitiveType.Cube, "Floor", new Vector3(0, -0.5f, 0), new Vector3(10, 1, 10));
        GameObject ball = Make(PrimitiveType.Sphere, "Ball", new Vector3(0, 3, 0), Vector3.one);
        ball.collider.sharedMaterial = bouncy;
        Rigidbody body = ball.AddComponent<Rigidbody>();
        float fastestDown = 0, fastestUp = 0;
        for (float time = 0; time < 1; time += Time.fixedDeltaTime) {
            yield return new WaitForFixedUpdate();
            fastestDown = Mathf.Max(fastestDown, -body.velocity.y);
            fastestUp = Mathf.Max(fastestUp, body.velocity.y);
        }
        // The new scene keeps the settings' gravity: the ball falls 2.5 under 20 and hits the floor at 10.
        Assert.Near(Mathf.Sqrt(2 * 20 * 2.5f), fastestDown, 0.8f);
        Assert.Near(0.8f, fastestUp / fastestDown, 0.1f);
        Physics.gravity = new Vector3(0, -9.81f, 0);
        Destroy(ball);
        Destroy(floor);
    }
}
