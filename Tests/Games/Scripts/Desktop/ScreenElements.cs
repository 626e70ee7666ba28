using System.Collections;
using VornaEngine;

/// Textures on the screen, and the camera's layer that finds the one under the mouse.
public class ScreenElements : GameTest {
    // A square of 64 pixels round the middle of the screen, whatever the size of the screen.
    static GUITexture MakeSquare(string name, float depth)
    {
        var holder = new GameObject(name);
        holder.transform.position = new Vector3(0.5f, 0.5f, depth);
        holder.transform.localScale = Vector3.zero;
        GUITexture square = holder.AddComponent<GUITexture>();
        square.texture = new Texture2D(4, 4);
        square.pixelInset = new Rect(-32, -32, 64, 64);
        return square;
    }

    public IEnumerator AreFoundWhereTheyLieTheForemostFirst()
    {
        Camera camera = new GameObject("Camera").AddComponent<Camera>();
        GUILayer layer = camera.gameObject.AddComponent<GUILayer>();
        GUITexture back = MakeSquare("Back", 0), front = MakeSquare("Front", 5), ignored = MakeSquare("Ignored", 9);
        ignored.gameObject.layer = 2;
        var middle = new Vector3(Screen.width / 2, Screen.height / 2, 0);

        Assert.Equal(new Rect(Screen.width / 2 - 32, Screen.height / 2 - 32, 64, 64), front.GetScreenRect(camera));
        Assert.That(front.HitTest(middle, camera) && !front.HitTest(middle + new Vector3(32, 0, 0), camera));
        Assert.That(front.HitTest(middle) && front.HitTest(middle, null));

        // The layer knows of the elements as of its last drawing.
        Assert.That(layer.HitTest(middle) == null);
        yield return new WaitForEndOfFrame();
        Assert.That(layer.HitTest(middle) == front);
        Assert.That(layer.HitTest(middle + new Vector3(32, 0, 0)) == null);
        Assert.That(layer.HitTest(new Vector3(-1, Screen.height / 2, 0)) == null);

        front.enabled = false;
        Assert.That(layer.HitTest(middle) == front);
        yield return new WaitForEndOfFrame();
        Assert.That(layer.HitTest(middle) == back);

        foreach (GUITexture square in new[] { back, front, ignored })
            Destroy(square.gameObject);
        Destroy(camera.gameObject);
    }

    public void KeepWhatTheyAreGiven()
    {
        GUITexture square = MakeSquare("Square", 0);
        var texture = new Texture2D(2, 2);
        square.texture = texture;
        square.color = new Color(0.25f, 0.5f, 0.75f, 1);
        Assert.That(square.texture == texture);
        Assert.Equal(new Color(0.25f, 0.5f, 0.75f, 1), square.color);
        Assert.Equal(new Rect(-32, -32, 64, 64), square.pixelInset);
        square.texture = null;
        Assert.That(square.texture == null);
        Destroy(square.gameObject);
    }
}
