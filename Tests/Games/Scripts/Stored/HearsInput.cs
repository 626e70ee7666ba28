using System;
using System.Collections;
using VornaEngine;

/// Each case asks the test around it for the input that it then waits for.
public class HearsInput : GameTest {
    static IEnumerator Ask(string input, Func<bool> hasArrived, Action check)
    {
        Debug.Log("Please: " + input);
        while (!hasArrived())
            yield return null;
        check();
    }

    public IEnumerator APressedKey() => Ask("keydown d", () => Input.anyKeyDown, () => {
        Assert.That(Input.GetKeyDown(KeyCode.D) && Input.GetKey("d") && !Input.GetKey(KeyCode.A));
        Assert.Equal(1, Input.GetAxisRaw("Horizontal"));
    });

    public IEnumerator AReleasedKey() =>
        Ask("keyup d", () => Input.GetKeyUp("d"), () => Assert.That(!Input.GetKey(KeyCode.D) && !Input.anyKey));

    public IEnumerator TypedText() =>
        Ask("type Q", () => Input.inputString.Contains("Q"), () => Assert.That(Input.inputString.EndsWith("Q")));

    public IEnumerator AClick() => Ask("mousedown 1", () => Input.GetMouseButtonDown(0), () => {
        Assert.That(Input.GetKey(KeyCode.Mouse0) && Input.GetButton("Fire1") && !Input.GetMouseButton(1));
        Assert.Near(new Vector3(100, 480 - 80, 0), Input.mousePosition, 1);
        Input.ResetInputAxes();
        Assert.That(!Input.GetButton("Fire1"));
    });
}
