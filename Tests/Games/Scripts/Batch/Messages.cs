using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

public class Receiver : MonoBehaviour {
    public static readonly List<object> Heard = new List<object>();

    void None() => Heard.Add("none");
    void Int(int value) => Heard.Add(value);
    void Long(long value) => Heard.Add(value);
    void Float(float value) => Heard.Add(value);
    void Double(double value) => Heard.Add(value);
    void Text(string value) => Heard.Add(value);
    void Vector(Vector3 value) => Heard.Add(value);
    void Part(Component value) => Heard.Add(value);
    void Anything(object value) => Heard.Add(value);
    void Two(int a, int b) => Heard.Add(a);
    void Generic<T>() => Heard.Add("generic");
    void Name() => Heard.Add(name);

    void Leave(bool withGameObject)
    {
        Heard.Add(name);
        DestroyImmediate(withGameObject ? (VornaEngine.Object)gameObject : this);
    }

    IEnumerator Later(int value)
    {
        yield return null;
        Heard.Add(value);
    }
}

public class Messages : GameTest {
    static GameObject Make(string name, GameObject parent = null)
    {
        var made = new GameObject(name);
        made.transform.parent = parent ? parent.transform : null;
        made.AddComponent<Receiver>().enabled = false;
        return made;
    }

    static void AssertHeard(params object[] expected)
    {
        var heard = Receiver.Heard.ToArray();
        Receiver.Heard.Clear();
        Assert.Sequence(expected, heard);
    }

    public void ArgumentsAreConverted()
    {
        object[][] cases = {
            new object[] { "None", 5, "none" },       new object[] { "Int", 7, 7 },
            new object[] { "Int", -2.9f, -2 },        new object[] { "Int", 1e20, int.MaxValue },
            new object[] { "Int", (short)4, 4 },      new object[] { "Long", 4, 4L },
            new object[] { "Float", 3, 3f },          new object[] { "Float", 0.5, 0.5f },
            new object[] { "Double", 0.25f, 0.25 },   new object[] { "Text", "hello", "hello" },
            new object[] { "Anything", 1.5f, 1.5f },  new object[] { "Vector", Vector3.up, Vector3.up },
            new object[] { "Part", transform, transform },
        };
        GameObject target = Make("Target");
        foreach (object[] row in cases) {
            Assert.That(target.SendMessage((string)row[0], row[1]));
            AssertHeard(row[2]);
        }
    }

    public void WhatDoesNotFitIsReported()
    {
        GameObject target = Make("Target");
        ExpectLog("Failed to call function Int of class Receiver\nCalling function Int with no parameters but the function requires 1.");
        ExpectLog("Failed to call function Two of class Receiver\nCalling function Two with 1 parameter but the function requires 2.");
        ExpectLog("MissingMethodException");
        target.SendMessage("Int");
        target.SendMessage("Two", 1);
        target.SendMessage("Vector", "text");
        Assert.That(!target.SendMessage("Generic"));
        Assert.That(!target.SendMessage("Missing", null, SendMessageOptions.RequireReceiver));
        AssertHeard();
    }

    public IEnumerator AReceiverMayBeACoroutine()
    {
        Make("Target").SendMessage("Later", 3);
        AssertHeard();
        yield return null;
        AssertHeard(3);
    }

    public void TravelTheHierarchyPastInactiveGameObjects()
    {
        GameObject root = Make("root"), left = Make("left", root), leaf = Make("leaf", left);
        Make("right", root);
        left.active = false;
        Assert.That(!left.SendMessage("Name"));
        Assert.That(root.transform.BroadcastMessage("Name"));
        AssertHeard("root", "leaf", "right");
        Assert.That(leaf.SendMessageUpwards("Name"));
        AssertHeard("leaf", "root");
    }

    public void ReceiversMayDestroyThemselves()
    {
        GameObject root = Make("root"), child = Make("child", root);
        root.AddComponent<Receiver>();
        root.BroadcastMessage("Leave", false);
        AssertHeard("root", "root", "child");

        Make("leaf", Make("first", root));
        GameObject last = Make("last", Make("second", child));
        last.SendMessageUpwards("Leave", true);
        AssertHeard("last");
        root.BroadcastMessage("Leave", true);
        AssertHeard("second", "first");
    }
}
