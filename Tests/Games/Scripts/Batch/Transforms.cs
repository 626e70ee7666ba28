using System;
using System.Linq;
using VornaEngine;

public class Transforms : GameTest {
    static Transform Make(string name, Transform parent = null)
    {
        Transform made = new GameObject(name).transform;
        made.parent = parent;
        return made;
    }

    /// At (1, 2, 3), facing along x, twice the size.
    static Transform MakePosed()
    {
        Transform posed = Make("Posed");
        posed.position = new Vector3(1, 2, 3);
        posed.localEulerAngles = new Vector3(0, 90, 0);
        posed.localScale = Vector3.one * 2;
        return posed;
    }

    public void ConvertsBetweenSpaces()
    {
        Transform parent = MakePosed(), child = Make("Child", parent);
        child.localPosition = Vector3.forward;
        child.localRotation = new Quaternion(0, 0, 0, 2);
        child.localScale = new Vector3(1, 2, 3);

        Assert.Equal(Quaternion.identity, child.localRotation);
        Assert.Near(new Vector3(3, 2, 3), child.position);
        Assert.Near(new Vector3(0, 90, 0), child.eulerAngles, 0.001f);
        Assert.Near(new Vector3(2, 4, 6), child.lossyScale);
        Assert.Near(Vector3.right, child.forward);
        Assert.Near(Vector3.forward, child.InverseTransformDirection(Vector3.right));

        var world = new Vector3(9, 2, 3);
        Assert.Near(world, child.TransformPoint(Vector3.forward));
        Assert.Near(world, child.localToWorldMatrix.MultiplyPoint(Vector3.forward));
        Assert.Near(Vector3.forward, child.InverseTransformPoint(world));
        Assert.Near(Vector3.forward, child.worldToLocalMatrix.MultiplyPoint(world));
    }

    public void MovesAndTurnsInEitherSpace()
    {
        Transform t = MakePosed();
        t.Translate(0, 0, 1);
        t.Translate(0, 0, 1, Space.World);
        Assert.Near(new Vector3(2, 2, 4), t.position);

        t.Rotate(90, 0, 0);
        Assert.Near(Vector3.down, t.forward);
        t.Rotate(Vector3.right, 90, Space.World);
        Assert.Near(Vector3.back, t.forward);
        // Its own up is now the world's x, about which the same turn would face it up.
        t.Rotate(0, 90, 0, Space.World);
        Assert.Near(Vector3.left, t.forward);
        t.Rotate(0, -90, 0, Space.World);
        t.RotateAround(Vector3.up * 3, Mathf.PI / 2);
        Assert.Near(Vector3.left, t.forward);

        // The parent's z axis is the world's x.
        t.parent = MakePosed();
        t.rotation = Quaternion.identity;
        t.RotateAroundLocal(Vector3.forward, Mathf.PI / 2);
        Assert.Near(Vector3.down, t.forward);
    }

    public void LooksAtAnyPointButItsOwn()
    {
        Transform t = MakePosed();
        t.LookAt(t);
        Assert.Near(Vector3.right, t.forward);
        t.LookAt(t.position + Vector3.up);
        Assert.Near(Vector3.up, t.forward);
        t.LookAt(t.position + Vector3.back, Vector3.right);
        Assert.Near(Vector3.back, t.forward);
        Assert.Near(Vector3.right, t.up);
    }

    public void WalksTheHierarchy()
    {
        Transform root = MakePosed(), arm = Make("Arm", root), leg = Make("Leg", root), hand = Make("Hand", arm);
        Assert.Sequence(new[] {arm, leg}, root.Cast<Transform>());
        Assert.Equal(root, hand.root);
        Assert.Equal(hand, leg.Find("../Arm/Hand"));
        Assert.Equal(null, root.Find("Hand"));
        Assert.That(hand.IsChildOf(root) && hand.IsChildOf(hand) && !hand.IsChildOf(leg));
        foreach (int index in new[] {-1, root.GetChildCount()})
            Assert.Throws<VornaException>(() => root.GetChild(index), "Transform child out of bounds");

        root.DetachChildren();
        Assert.That(root.childCount == 0 && arm.parent == null);
        Assert.Near(Vector3.zero, arm.position);
    }

    public void TakesADestroyedParentForNone()
    {
        Transform child = Make("Child", MakePosed()), gone = Make("Gone");
        DestroyImmediate(gone.gameObject);
        Assert.Throws<NullReferenceException>(() => gone.Translate(Vector3.up));
        Assert.Throws<NullReferenceException>(() => child.IsChildOf(gone));
        child.parent = gone;
        Assert.Equal(child, child.root);
        Assert.Near(Vector3.zero, child.position);
    }

    public void MovesWithoutAllocating()
    {
        Transform t = MakePosed();
        Action move = () => {
            for (int i = 0; i < 10000; ++i) {
                t.Rotate(1, 2, 3);
                t.Translate(t.forward);
            }
        };
        move();
        GC.Collect();
        long before = GC.GetTotalMemory(false);
        move();
        Assert.Equal(before, GC.GetTotalMemory(false));
    }
}
