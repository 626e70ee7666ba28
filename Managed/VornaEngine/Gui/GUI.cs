using System.Collections.Generic;

namespace VornaEngine {

/// The immediate-mode GUI: call its controls from OnGUI, which runs once for every event. There is no automatic
/// layout: every control takes its rectangle, counted from the top left of the current group.
public static partial class GUI {
    static Color s_Color = Color.white, s_BackgroundColor = Color.white, s_ContentColor = Color.white;
    static bool s_Enabled = true;
    static GUISkin s_Skin;
    static Matrix4x4 s_Matrix = Matrix4x4.identity;

    static readonly int s_ButtonHint = "Button".GetHashCode(), s_ToggleHint = "Toggle".GetHashCode(),
        s_TextFieldHint = "TextField".GetHashCode(), s_DragWindowHint = "DragWindow".GetHashCode(),
        s_WindowHint = "Window".GetHashCode();

    /// Tints everything the GUI draws.
    public static Color color { get => s_Color; set { s_Color = value; UpdateColors(); } }
    public static Color backgroundColor { get => s_BackgroundColor; set { s_BackgroundColor = value; UpdateColors(); } }
    public static Color contentColor { get => s_ContentColor; set { s_ContentColor = value; UpdateColors(); } }
    /// Whether the controls that follow take input; they are drawn faded when not.
    public static bool enabled { get => s_Enabled; set { s_Enabled = value; Internal_SetEnabled(value); } }
    /// Whether a control has changed its value since this was last cleared.
    public static bool changed { get; set; }
    /// Null is the game skin.
    public static GUISkin skin
    {
        get {
            if (s_Skin == null)
                skin = null;
            return s_Skin;
        }
        set {
            s_Skin = value != null ? value : GUIUtility.GetDefaultSkin();
            s_Skin.MakeCurrent();
        }
    }
    /// Transforms the GUI as it is drawn, from the next control on.
    public static Matrix4x4 matrix
    {
        get => s_Matrix;
        set {
            s_Matrix = value;
            if (Event.current != null && Event.current.type == EventType.Repaint)
                GUIClip.LoadPixelMatrix(0, Screen.width, Screen.height, 0, value);
        }
    }

    internal static void ResetForPass()
    {
        s_Color = s_BackgroundColor = s_ContentColor = Color.white;
        UpdateColors();
        enabled = true;
        changed = false;
        skin = null;
        s_Matrix = Matrix4x4.identity;
    }

    static void UpdateColors() => Internal_UpdateColors(s_Color, s_BackgroundColor, s_ContentColor);

    static Event current => Event.current;
    static bool IsRepaint => current.type == EventType.Repaint;

    /// Under the mouse, and in the part of the group that shows.
    static bool IsUnderMouse(Rect position) =>
        position.Contains(current.mousePosition) && GUIClip.IsVisible(current.mousePosition);

    static bool IsHover(Rect position, int id) =>
        s_Enabled && IsUnderMouse(position) && (GUIUtility.hotControl == 0 || GUIUtility.hotControl == id);

    // Labels and boxes

    public static void Label(Rect position, string text) => Label(position, GUIContent.Temp(text), skin.label);
    public static void Label(Rect position, Texture image) => Label(position, GUIContent.Temp(image), skin.label);
    public static void Label(Rect position, GUIContent content) => Label(position, content, skin.label);
    public static void Label(Rect position, string text, GUIStyle style) => Label(position, GUIContent.Temp(text), style);

    public static void Label(Rect position, GUIContent content, GUIStyle style)
    {
        if (IsRepaint)
            style.Draw(position, content, false, false, false, false);
    }

    public static void Box(Rect position, string text) => Label(position, GUIContent.Temp(text), skin.box);
    public static void Box(Rect position, GUIContent content) => Label(position, content, skin.box);
    public static void Box(Rect position, string text, GUIStyle style) => Label(position, GUIContent.Temp(text), style);
    public static void Box(Rect position, GUIContent content, GUIStyle style) => Label(position, content, style);

    // Buttons and toggles

    public static bool Button(Rect position, string text) => Button(position, GUIContent.Temp(text), skin.button);
    public static bool Button(Rect position, Texture image) => Button(position, GUIContent.Temp(image), skin.button);
    public static bool Button(Rect position, GUIContent content) => Button(position, content, skin.button);
    public static bool Button(Rect position, string text, GUIStyle style) => Button(position, GUIContent.Temp(text), style);

    /// True on the release of a click that began on it.
    public static bool Button(Rect position, GUIContent content, GUIStyle style)
    {
        int id = GUIUtility.GetControlID(s_ButtonHint, FocusType.Native, position);
        return DoButton(position, id, content, style, false);
    }

    static bool DoButton(Rect position, int id, GUIContent content, GUIStyle style, bool on)
    {
        switch (current.type) {
        case EventType.MouseDown:
            if (s_Enabled && IsUnderMouse(position)) {
                GUIUtility.hotControl = id;
                current.Use();
            }
            return false;
        case EventType.MouseDrag:
            if (GUIUtility.hotControl == id)
                current.Use();
            return false;
        case EventType.MouseUp:
            if (GUIUtility.hotControl != id)
                return false;
            GUIUtility.hotControl = 0;
            current.Use();
            return IsUnderMouse(position);
        case EventType.Repaint:
            style.Draw(position, content, IsHover(position, id), GUIUtility.hotControl == id, on, false);
            return false;
        }
        return false;
    }

    public static bool Toggle(Rect position, bool value, string text) => Toggle(position, value, GUIContent.Temp(text), skin.toggle);
    public static bool Toggle(Rect position, bool value, GUIContent content) => Toggle(position, value, content, skin.toggle);
    public static bool Toggle(Rect position, bool value, string text, GUIStyle style) =>
        Toggle(position, value, GUIContent.Temp(text), style);

    public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
    {
        int id = GUIUtility.GetControlID(s_ToggleHint, FocusType.Native, position);
        if (!DoButton(position, id, content, style, value))
            return value;
        changed = true;
        return !value;
    }

    // Text fields

    public static string TextField(Rect position, string text) => TextField(position, text, -1, skin.textField);
    public static string TextField(Rect position, string text, int maxLength) => TextField(position, text, maxLength, skin.textField);
    public static string TextField(Rect position, string text, GUIStyle style) => TextField(position, text, -1, style);

    /// One line, which Return does not break.
    public static string TextField(Rect position, string text, int maxLength, GUIStyle style) =>
        DoTextField(position, text ?? "", maxLength, false, style);

    public static string TextArea(Rect position, string text) => DoTextField(position, text ?? "", -1, true, skin.textArea);
    public static string TextArea(Rect position, string text, GUIStyle style) => DoTextField(position, text ?? "", -1, true, style);

    static string DoTextField(Rect position, string text, int maxLength, bool multiline, GUIStyle style)
    {
        int id = GUIUtility.GetControlID(s_TextFieldHint, FocusType.Keyboard, position);
        string result = TextEditor.Handle(id, position, text, maxLength, multiline, style);
        if (result != text)
            changed = true;
        return result;
    }

    // Groups

    /// Until EndGroup, controls count from the group's top left, and show only inside it.
    public static void BeginGroup(Rect position) => GUIClip.Push(position, Vector2.zero);
    public static void BeginGroup(Rect position, string text) => BeginGroup(position, GUIContent.Temp(text), GUIStyle.none);
    public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
    {
        if (IsRepaint && (content.text != "" || content.image != null || style.normal.background != null))
            style.Draw(position, content, false, false, false, false);
        GUIClip.Push(position, Vector2.zero);
    }

    public static void EndGroup() => GUIClip.Pop();

    // Windows

    public delegate void WindowFunction(int id);

    sealed class WindowState {
        public int id;
        public Rect rect;
        public WindowFunction function;
        public GUIContent title = new GUIContent();
        public GUIStyle style;
        public GUISkin skin;
        public Color color, backgroundColor, contentColor;
        public Matrix4x4 matrix;
        public bool enabled;
        public bool called; // since the last layout pass
        public int firstControlID; // where its controls begin in the windows' id list
        public Rect returned; // to the script, last
    }

    /// Front to back.
    static readonly List<WindowState> s_Windows = new List<WindowState>();
    static WindowState s_CurrentWindow;
    static Vector2 s_DragStart;
    static Rect s_DragStartRect;

    public static Rect Window(int id, Rect clientRect, WindowFunction func, string text) =>
        Window(id, clientRect, func, new GUIContent(text), skin.window);
    public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content) =>
        Window(id, clientRect, func, content, skin.window);
    public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style) =>
        Window(id, clientRect, func, new GUIContent(text), style);

    /// A window that floats above the scripts of depth above 0; its function draws its content. Returns where the
    /// window is now: the user may have dragged it.
    public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
    {
        GUIUtility.GetControlID(s_WindowHint, FocusType.Passive, clientRect);
        WindowState window = s_Windows.Find(w => w.id == id);
        if (window == null) {
            window = new WindowState { id = id, rect = clientRect, returned = clientRect };
            s_Windows.Add(window);
        } else if (clientRect != window.returned) {
            // The script placed it anew; else the user may have dragged it since.
            window.rect = clientRect;
        }
        window.function = func;
        window.title.text = title.text;
        window.title.image = title.image;
        window.style = style;
        window.skin = skin;
        window.color = s_Color;
        window.backgroundColor = s_BackgroundColor;
        window.contentColor = s_ContentColor;
        window.enabled = s_Enabled;
        window.matrix = s_Matrix;
        window.called = true;
        return window.returned = window.rect;
    }

    /// Within a window's function: the part of the window by which the user drags it.
    public static void DragWindow(Rect position)
    {
        if (s_CurrentWindow == null) {
            Debug.LogError("Dragging is only possible from within a window's function");
            return;
        }
        int id = GUIUtility.GetControlID(s_DragWindowHint, FocusType.Passive, position);
        switch (current.type) {
        case EventType.MouseDown:
            if (IsUnderMouse(position)) {
                GUIUtility.hotControl = id;
                s_DragStart = current.mousePosition + GUIClip.topmostOffset;
                s_DragStartRect = s_CurrentWindow.rect;
                current.Use();
            }
            break;
        case EventType.MouseDrag:
            if (GUIUtility.hotControl == id) {
                Vector2 moved = current.mousePosition + GUIClip.topmostOffset - s_DragStart;
                s_CurrentWindow.rect = new Rect(s_DragStartRect.x + moved.x, s_DragStartRect.y + moved.y,
                                                s_DragStartRect.width, s_DragStartRect.height);
                current.Use();
            }
            break;
        case EventType.MouseUp:
            if (GUIUtility.hotControl == id) {
                GUIUtility.hotControl = 0;
                current.Use();
            }
            break;
        }
    }

    public static void DragWindow() => DragWindow(new Rect(0, 0, 10000, 10000));

    /// To the front of the other windows.
    public static void BringWindowToFront(int windowID)
    {
        WindowState window = s_Windows.Find(w => w.id == windowID);
        if (window != null) {
            s_Windows.Remove(window);
            s_Windows.Insert(0, window);
        }
    }

    public static void BringWindowToBack(int windowID)
    {
        WindowState window = s_Windows.Find(w => w.id == windowID);
        if (window != null) {
            s_Windows.Remove(window);
            s_Windows.Add(window);
        }
    }

    /// The engine's call for the windows: lays them out, or hands them an input event from front to back.
    internal static void BeginWindows(Event evt, int skinMode, IDList ids, int instanceID)
    {
        if (evt.type == EventType.Layout) {
            s_Windows.RemoveAll(w => !w.called);
            foreach (WindowState window in s_Windows)
                window.called = false;
        }
        if (evt.type == EventType.Repaint || s_Windows.Count == 0)
            return;
        try {
            foreach (WindowState window in s_Windows.ToArray()) {
                bool pressedInside = evt.type == EventType.MouseDown && window.rect.Contains(evt.mousePosition);
                CallWindow(window, evt.type == EventType.Layout);
                if (pressedInside) {
                    BringWindowToFront(window.id);
                    evt.Use();
                }
                if (evt.type == EventType.Used) {
                    GUIUtility.SetDidGUIWindowsEatLastEvent(true);
                    // No script follows a used event, so the pass ends here.
                    GUIUtility.EndPass();
                    return;
                }
            }
        } catch (System.Exception exception) {
            // A window that leaves the GUI ends the windows' pass; the scripts still get the event unless it was used.
            if (evt.type == EventType.Used)
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            if (!GUIUtility.EndGUIFromException(exception))
                throw;
        }
    }

    internal static void EndWindows(Event evt, IDList ids) {}

    /// Back to front, after the script that the windows lie in front of.
    internal static void DrawWindows()
    {
        if (s_Windows.Count == 0)
            return;
        Event evt = Event.current;
        IDList scriptIDs = GUIUtility.currentIDList;
        int scriptInstanceID = GUIUtility.SwitchIDList(GUIUtility.GetInGameWindowsIDList(), 0);
        for (int i = s_Windows.Count - 1; i >= 0; --i)
            CallWindow(s_Windows[i], false);
        GUIUtility.SwitchIDList(scriptIDs, scriptInstanceID);
        Event.current = evt;
    }

    /// The windows share one id list and are called in different orders, so each starts from its own place in it,
    /// which may lie before the window called last: the search for it starts from the top.
    static void SkipToWindowControls(WindowState window)
    {
        IDList ids = GUIUtility.currentIDList;
        if (ids == null)
            return;
        ids.ResetIdx();
        if (window.firstControlID != 0)
            ids.Internal_SkipToControlID(window.firstControlID);
        window.firstControlID = ids.CalculateNextFromHintList(s_WindowHint ^ (window.id * 7919));
    }

    static void CallWindow(WindowState window, bool isLayout)
    {
        GUISkin outerSkin = s_Skin;
        Color outerColor = s_Color, outerBackground = s_BackgroundColor, outerContent = s_ContentColor;
        bool outerEnabled = s_Enabled;
        Matrix4x4 outerMatrix = s_Matrix;
        s_Skin = window.skin != null ? window.skin : outerSkin;
        s_Color = window.color;
        s_BackgroundColor = window.backgroundColor;
        s_ContentColor = window.contentColor;
        UpdateColors();
        enabled = window.enabled;
        matrix = window.matrix;

        if (IsRepaint)
            window.style.Draw(window.rect, window.title, false, false, window == s_Windows[0], false);
        s_CurrentWindow = window;
        SkipToWindowControls(window);
        GUIClip.Push(window.rect, Vector2.zero);
        try {
            window.function?.Invoke(window.id);
        } finally {
            GUIClip.Pop();
            s_CurrentWindow = null;
            s_Skin = outerSkin;
            s_Color = outerColor;
            s_BackgroundColor = outerBackground;
            s_ContentColor = outerContent;
            UpdateColors();
            enabled = outerEnabled;
            matrix = outerMatrix;
        }
    }
}

} // namespace VornaEngine
