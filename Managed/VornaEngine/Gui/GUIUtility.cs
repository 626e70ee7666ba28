using System;
using System.Collections.Generic;

namespace VornaEngine {

public enum FocusType { Native, Keyboard, Passive }

/// Thrown by ExitGUI: it ends the present GUI pass quietly.
public sealed class ExitGUIException : Exception {}

/// The GUI's state between controls: control ids, the control that holds the mouse and the one that holds the keyboard.
public static partial class GUIUtility {
    static IDList s_IDList;
    static int s_ScriptInstanceID;
    static int s_SkinMode;
    static GUISkin s_GameSkin;

    /// The control that the mouse works on, 0 for none. A control takes it on a press and gives it back on release.
    public static int hotControl { get; set; }

    /// The control that typing goes to, 0 for none.
    public static int keyboardControl
    {
        get => s_KeyboardControl;
        set {
            s_KeyboardControl = value;
            if (value != 0 && s_ScriptInstanceID != 0)
                SetKeyboardScriptInstanceID(s_ScriptInstanceID);
        }
    }
    static int s_KeyboardControl;

    /// An id that stays the same from one event to the next as long as the controls keep their order.
    public static int GetControlID(FocusType focus) => GetControlID(0, focus);
    public static int GetControlID(int hint, FocusType focus) => GetControlID(hint, focus, new Rect(0, 0, 0, 0));

    public static int GetControlID(int hint, FocusType focus, Rect position)
    {
        if (s_IDList == null)
            throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        int id = s_IDList.CalculateNextFromHintList(hint);
        if (focus == FocusType.Keyboard && s_TabSearch && GUI.enabled && Event.current != null &&
            Event.current.type == EventType.Layout)
            s_TabStops.Add(new TabStop { id = id, scriptInstanceID = s_ScriptInstanceID });
        return id;
    }

    /// Whether the control holds the keyboard, in the script that runs.
    internal static bool HasKeyboardFocus(int id) =>
        id != 0 && s_KeyboardControl == id && (s_ScriptInstanceID == 0 || CurrentScriptHasKeyboardFocus());

    /// Leaves the present GUI pass at once.
    public static void ExitGUI()
    {
        Internal_ExitGUI();
        throw new ExitGUIException();
    }

    internal static IDList currentIDList => s_IDList;

    /// Gives the list and the script to the controls that follow; returns the script before.
    internal static int SwitchIDList(IDList ids, int instanceID)
    {
        int previous = s_ScriptInstanceID;
        s_IDList = ids;
        s_ScriptInstanceID = instanceID;
        ids?.ResetIdx();
        return previous;
    }

    internal static GUISkin GetDefaultSkin()
    {
        if (s_GameSkin == null) {
            s_GameSkin = Internal_LoadSkin(s_SkinMode);
            if (s_GameSkin == null)
                s_GameSkin = ScriptableObject.CreateInstance<GUISkin>();
        }
        return s_GameSkin;
    }

    // A GUI pass: the engine calls these around every OnGUI, and around the windows.

    internal static void BeginGUI(Event evt, int skinMode, int instanceID, IDList ids)
    {
        Event.current = evt;
        s_SkinMode = skinMode;
        s_ScriptInstanceID = instanceID;
        s_IDList = ids;
        ids?.ResetIdx();
        GUI.ResetForPass();
        GUIClip.Reset(new Rect(0, 0, Screen.width, Screen.height));
        if (evt.type == EventType.Repaint)
            GUIClip.LoadPixelMatrix(0, Screen.width, Screen.height, 0, GUI.matrix);
    }

    internal static void EndGUI(int layoutType, bool windowsFlag, IDList ids)
    {
        try {
            if (windowsFlag && Event.current != null && Event.current.type == EventType.Repaint)
                GUI.DrawWindows();
        } catch (Exception exception) {
            // A window that leaves the GUI ends the pass as the script itself would.
            if (!EndGUIFromException(exception))
                throw;
            return;
        }
        EndPass();
    }

    /// True when the exception only meant to leave the pass.
    internal static bool EndGUIFromException(Exception exception)
    {
        EndPass();
        return exception is ExitGUIException ||
               (exception is System.Reflection.TargetInvocationException && exception.InnerException is ExitGUIException);
    }

    internal static void EndPass()
    {
        GUIClip.Unwind();
        s_IDList = null;
        s_ScriptInstanceID = 0;
        Event.current = null;
    }

    // Tab moves the keyboard to the next control that takes it, in the order of the layout pass.

    struct TabStop {
        public int id;
        public int scriptInstanceID;
    }

    static bool s_TabSearch;
    static readonly List<TabStop> s_TabStops = new List<TabStop>();

    internal static void BeginTabControlSearch()
    {
        s_TabSearch = true;
        s_TabStops.Clear();
    }

    internal static void EndTabControlSearch(int direction)
    {
        s_TabSearch = false;
        if (s_TabStops.Count == 0)
            return;
        int current = s_TabStops.FindIndex(stop => stop.id == s_KeyboardControl);
        int next = current < 0 ? (direction > 0 ? 0 : s_TabStops.Count - 1)
                               : (current + direction + s_TabStops.Count) % s_TabStops.Count;
        TabStop chosen = s_TabStops[next];
        s_KeyboardControl = chosen.id;
        if (chosen.scriptInstanceID != 0)
            SetKeyboardScriptInstanceID(chosen.scriptInstanceID);
        TextEditor.OnKeyboardMoved();
    }
}

} // namespace VornaEngine
