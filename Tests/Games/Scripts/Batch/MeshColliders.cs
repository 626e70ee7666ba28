using System.Collections;
using VornaEngine;

public class MeshColliders : GameTest {
    public IEnumerator ABoxRestsOnThePrimitivePlane()
    {
        GameObject plane = GameObject.CreatePrimitive(PrimitiveType.Plane);
        Assert.That(plane.collider is MeshCollider, "The plane has no mesh collider");
        GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.transform.position = new Vector3(1, 2, 1);
        box.AddComponent<Rigidbody>();
        yield return new WaitForSeconds(2);
        Assert.Near(0.5f, box.transform.position.y, 0.03f);
        Destroy(box);
        Destroy(plane);
    }

    public void AHitNamesItsTriangleAndItsTextureCoordinates()
    {
        GameObject plane = GameObject.CreatePrimitive(PrimitiveType.Plane);
        plane.transform.position = new Vector3(0, 100, 0);
        MeshCollider collider = (MeshCollider)plane.collider;
        Mesh mesh = collider.sharedMesh;
        Assert.That(mesh != null, "The collider took no mesh from the filter");

        RaycastHit left, right;
        Assert.That(collider.Raycast(new Ray(new Vector3(-4, 110, 0.3f), Vector3.down), out left, 20), "No hit");
        Assert.That(collider.Raycast(new Ray(new Vector3(4, 110, 0.3f), Vector3.down), out right, 20), "No hit");
        Assert.Near(100, left.point.y);
        int[] triangles = mesh.triangles;
        Assert.That(left.triangleIndex >= 0 && left.triangleIndex * 3 < triangles.Length, "No such triangle");
        Assert.That(left.triangleIndex != right.triangleIndex, "Both hits name one triangle");
        // The plane is ten units across and its texture once: eight units apart are 0.8 of it along one axis.
        Vector2 step = right.textureCoord - left.textureCoord;
        Assert.Near(0.8f, Mathf.Abs(step.x) + Mathf.Abs(step.y), 1e-4f);
        Destroy(plane);
    }

    public void TheTextureCoordinatesAreTheFirstSetEvenWhenThereIsASecond()
    {
        // One triangle in the plane y = 300, its first coordinates its x and z, its second ones their halves.
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(0, 300, 0), new Vector3(0, 300, 1), new Vector3(1, 300, 0) };
        mesh.uv = new[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 0) };
        mesh.uv2 = new[] { new Vector2(0, 0), new Vector2(0, 0.5f), new Vector2(0.5f, 0) };
        mesh.triangles = new[] { 0, 1, 2 };
        GameObject holder = new GameObject("Triangle");
        MeshCollider collider = holder.AddComponent<MeshCollider>();
        collider.sharedMesh = mesh;
        RaycastHit hit;
        Assert.That(collider.Raycast(new Ray(new Vector3(0.25f, 310, 0.5f), Vector3.down), out hit, 20), "No hit");
        Assert.Near(new Vector2(0.25f, 0.5f), hit.textureCoord);
        Destroy(holder);
    }

    public void OtherCollidersGiveNoTextureCoordinates()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(0, 200, 0);
        RaycastHit hit;
        Assert.That(cube.collider.Raycast(new Ray(new Vector3(0, 210, 0), Vector3.down), out hit, 20), "No hit");
        Assert.Near(Vector2.zero, hit.textureCoord);
        Destroy(cube);
    }

    public IEnumerator AConvexColliderOnABodyFallsAndSettingItAgainChangesNothing()
    {
        GameObject floor = GameObject.CreatePrimitive(PrimitiveType.Cube);
        floor.transform.position = new Vector3(20, -0.5f, 0);
        floor.transform.localScale = new Vector3(10, 1, 10);
        GameObject rock = new GameObject("Rock");
        rock.transform.position = new Vector3(20, 3, 0);
        MeshCollider collider = rock.AddComponent<MeshCollider>();
        collider.sharedMesh = floor.GetComponent<MeshFilter>().sharedMesh;
        collider.convex = true;
        collider.convex = true;
        Assert.That(collider.convex && !collider.smoothSphereCollisions, "The settings do not read back");
        rock.AddComponent<Rigidbody>();
        yield return new WaitForSeconds(2);
        Assert.Near(0.5f, rock.transform.position.y, 0.05f);

        collider.sharedMesh = null;
        Assert.That(collider.sharedMesh == null, "The mesh stays");
        RaycastHit hit;
        Assert.That(!collider.Raycast(new Ray(new Vector3(20, 10, 0), Vector3.down), out hit, 20),
                    "A hit without a mesh");
        Destroy(rock);
        Destroy(floor);
    }
}
