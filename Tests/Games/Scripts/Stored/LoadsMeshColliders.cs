using System.Collections;
using VornaEngine;

/// The level "Quarry" holds "Slab", a mesh collider of a unit cube's triangles at the origin, and "Boulder", a convex
/// one of the same mesh five units along x; the mesh asks to be cooked as it loads.
public class LoadsMeshColliders : GameTest {
    static float TopAt(float x)
    {
        RaycastHit hit;
        Assert.That(Physics.Raycast(new Vector3(x, 20, 0.1f), Vector3.down, out hit), "Nothing below " + x);
        return hit.point.y;
    }

    public IEnumerator CollidesAsSoonAsALevelLoadedInTheBackgroundIsThere()
    {
        AsyncOperation loading = Application.LoadLevelAdditiveAsync("Quarry");
        while (!loading.isDone)
            yield return null;
        GameObject slab = GameObject.Find("Slab"), boulder = GameObject.Find("Boulder");
        Assert.That(slab && boulder, "The level's objects are not there");
        Assert.That(((MeshCollider)boulder.collider).convex, "The boulder is not convex");
        Assert.Near(0.5f, TopAt(0.2f));
        Assert.Near(0.5f, TopAt(5.2f));
        RaycastHit hit;
        Assert.That(slab.collider.Raycast(new Ray(new Vector3(0.2f, 20, 0.1f), Vector3.down), out hit, 40), "No hit");
        Assert.That(hit.triangleIndex >= 0 && hit.triangleIndex < 12, "No triangle of the cube");
    }
}
