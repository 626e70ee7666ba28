using System;
using System.Collections.Generic;
using System.Linq;
using VornaEngine;

public enum Small : sbyte { Low = -3 }

[Serializable]
public class Slot {
    public string label = "empty";
    public Transform target;
    public List<Slot> inside;
}

public class Bag : MonoBehaviour {
    [SerializeField] protected bool isOpen;
    public Small size;
    public byte neighbour = 9;
    public double weight;
    public string owner;
    public Matrix4x4 pose;
    public List<Color> colors;
    public bool[] flags;
    public string[] words;
    public AnimationCurve curve;
    public Slot main;
    public Slot[] slots;
    public GameObject[] links;
    public Bag self;
    public long notStored;
    [NonSerialized] public int skipped;

    public bool open { get => isOpen; set => isOpen = value; }
}

public class BigBag : Bag {
    public int[] counts;
}

/// A clone is written, read back, and then has its references turned to the other clones.
public class ClonedFields : GameTest {
    public void ValuesAreCopiedAndReferencesFollowTheClone()
    {
        var bag = new GameObject().AddComponent<BigBag>();
        bag.open = true;
        bag.size = Small.Low;
        bag.weight = 0.1;
        bag.owner = "Zoë";
        bag.pose.m01 = 5;
        bag.colors = new List<Color>(8) { Color.red, Color.blue };
        bag.flags = new[] { true, false, true };
        bag.words = new[] { "a", null, "bc" };
        bag.curve = new AnimationCurve(new Keyframe(2, 6), new Keyframe(0, 2)) { postWrapMode = WrapMode.Loop };
        bag.main = new Slot { target = bag.transform };
        bag.slots = new[] { null, new Slot { inside = new List<Slot> { new Slot { label = "deep", target = bag.transform } } } };
        bag.links = new[] { bag.gameObject, null, gameObject };
        bag.self = bag;
        bag.notStored = bag.skipped = 1;
        bag.counts = new[] { 4, 5 };

        BigBag clone = Instantiate(bag);
        Assert.That(clone.open && clone.size == Small.Low && clone.neighbour == 9 && clone.weight == 0.1);
        Assert.That(clone.owner == "Zoë" && clone.pose.m01 == 5 && clone.notStored == 0 && clone.skipped == 0);
        Assert.That(clone.curve != bag.curve && clone.curve[1].value == 6);
        Assert.Near(4, clone.curve.Evaluate(3));
        Assert.Throws<IndexOutOfRangeException>(() => clone.curve.RemoveKey(2));
        Assert.Sequence(bag.colors, clone.colors);
        Assert.Sequence(bag.flags, clone.flags);
        Assert.Sequence(bag.counts, clone.counts);
        Assert.Sequence(new[] { "a", "", "bc" }, clone.words);
        Assert.Sequence(new[] { clone.gameObject, null, gameObject }, clone.links);
        Assert.That(clone.self == clone && clone.main.target == clone.transform && bag.main.target == bag.transform);
        Assert.That(clone.slots[0].label == "empty" && clone.slots[0].inside.Count == 0);
        Slot deep = clone.slots[1].inside.Single();
        Assert.That(deep.label == "deep" && deep.target == clone.transform);
    }

    public void ACircleOfNestedObjectsIsCutOff()
    {
        var bag = new GameObject().AddComponent<Bag>();
        bag.main = new Slot();
        bag.main.inside = new List<Slot> { bag.main };
        int depth = 0;
        for (Slot slot = Instantiate(bag).main; slot != null; slot = slot.inside?.Single())
            ++depth;
        Assert.Equal(16, depth);
    }
}
