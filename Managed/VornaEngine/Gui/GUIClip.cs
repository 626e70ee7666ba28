using System.Collections.Generic;

namespace VornaEngine {

/// The stack of GUI groups: each has its place on the screen and the part of it that shows. Controls count from the
/// top left of the innermost group, and the mouse position of the current event does too.
public static partial class GUIClip {
    struct Clip {
        public Rect visible; // on the screen, within every outer group
        public Vector2 offset; // of the group's origin on the screen
    }

    static readonly List<Clip> s_Stack = new List<Clip>();

    /// Where the innermost group's origin lies on the screen.
    public static Vector2 topmostOffset => s_Stack.Count > 0 ? s_Stack[s_Stack.Count - 1].offset : Vector2.zero;
    /// The part of the innermost group that shows, in its own coordinates.
    public static Rect visibleRect
    {
        get {
            if (s_Stack.Count == 0)
                return new Rect(0, 0, 0, 0);
            Clip top = s_Stack[s_Stack.Count - 1];
            return new Rect(top.visible.x - top.offset.x, top.visible.y - top.offset.y, top.visible.width, top.visible.height);
        }
    }
    internal static int depth => s_Stack.Count;

    /// Whether the point of the innermost group shows.
    public static bool IsVisible(Vector2 point) => visibleRect.Contains(point);

    public static Rect ToScreen(Rect rect)
    {
        Vector2 offset = topmostOffset;
        return new Rect(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    }

    /// The screen's clip, which every pass of the GUI starts from.
    internal static void Reset(Rect screen)
    {
        s_Stack.Clear();
        s_Stack.Add(new Clip { visible = screen, offset = Vector2.zero });
        SetGUIClipRect(screen);
    }

    /// A group at the rectangle of the current one, scrolled by the offset.
    internal static void Push(Rect rect, Vector2 scrollOffset)
    {
        Clip parent = s_Stack[s_Stack.Count - 1];
        Rect screen = new Rect(rect.x + parent.offset.x, rect.y + parent.offset.y, rect.width, rect.height);
        Rect visible = Intersect(screen, parent.visible);
        Clip clip = new Clip { visible = visible, offset = new Vector2(screen.x + scrollOffset.x, screen.y + scrollOffset.y) };
        MoveMouse(parent.offset - clip.offset);
        s_Stack.Add(clip);
        SetGUIClipRect(visible);
    }

    internal static void Pop()
    {
        if (s_Stack.Count <= 1) {
            Debug.LogError("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced");
            return;
        }
        Clip top = s_Stack[s_Stack.Count - 1];
        s_Stack.RemoveAt(s_Stack.Count - 1);
        Clip parent = s_Stack[s_Stack.Count - 1];
        MoveMouse(top.offset - parent.offset);
        SetGUIClipRect(parent.visible);
    }

    /// Back to the screen's clip, with the mouse counted from the screen again.
    internal static void Unwind()
    {
        while (s_Stack.Count > 1)
            Pop();
    }

    static void MoveMouse(Vector2 by)
    {
        if (Event.current != null)
            Event.current.mousePosition += by;
    }

    static Rect Intersect(Rect a, Rect b)
    {
        float xMin = Mathf.Max(a.x, b.x), yMin = Mathf.Max(a.y, b.y);
        float xMax = Mathf.Min(a.xMax, b.xMax), yMax = Mathf.Min(a.yMax, b.yMax);
        return new Rect(xMin, yMin, Mathf.Max(xMax - xMin, 0), Mathf.Max(yMax - yMin, 0));
    }
}

} // namespace VornaEngine
