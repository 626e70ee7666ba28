namespace VornaEngine {

/// The editing state of the text field that holds the keyboard: its text, the cursor and the other end of the
/// selection, as indices of UTF-16 code units.
internal static class TextEditor {
    static int s_ID;
    static string s_Text = "";
    static int s_Cursor, s_SelectIndex;

    internal static void OnKeyboardMoved()
    {
        if (GUIUtility.keyboardControl != s_ID)
            s_ID = 0;
    }

    internal static string Handle(int id, Rect position, string text, int maxLength, bool multiline, GUIStyle style)
    {
        Event evt = Event.current;
        bool hasFocus = GUIUtility.HasKeyboardFocus(id);
        if (hasFocus && s_ID != id)
            Begin(id, text, text.Length);
        if (s_ID == id && hasFocus)
            s_Text = text;
        ClampIndices();
        GUIContent content = GUIContent.Temp(text);

        switch (evt.type) {
        case EventType.MouseDown:
            if (!GUI.enabled || !position.Contains(evt.mousePosition) || !GUIClip.IsVisible(evt.mousePosition))
                break;
            GUIUtility.hotControl = id;
            GUIUtility.keyboardControl = id;
            if (s_ID != id)
                Begin(id, text, 0);
            s_Cursor = style.GetCursorStringIndex(position, content, evt.mousePosition);
            if (evt.clickCount == 2 && GUISettings.doubleClickSelectsWord)
                SelectWordAt(s_Cursor);
            else if (!evt.shift)
                s_SelectIndex = s_Cursor;
            evt.Use();
            break;
        case EventType.MouseDrag:
            if (GUIUtility.hotControl != id)
                break;
            s_Cursor = style.GetCursorStringIndex(position, content, evt.mousePosition);
            evt.Use();
            break;
        case EventType.MouseUp:
            if (GUIUtility.hotControl != id)
                break;
            GUIUtility.hotControl = 0;
            evt.Use();
            break;
        case EventType.KeyDown:
            if (!hasFocus || !GUI.enabled)
                break;
            if (HandleKey(evt, maxLength, multiline))
                evt.Use();
            text = s_Text;
            break;
        case EventType.Repaint:
            Draw(id, position, text, hasFocus, style);
            break;
        }
        return s_ID == id && hasFocus ? s_Text : text;
    }

    static void Begin(int id, string text, int cursor)
    {
        s_ID = id;
        s_Text = text;
        s_Cursor = s_SelectIndex = cursor;
    }

    static void ClampIndices()
    {
        s_Cursor = Mathf.Clamp(s_Cursor, 0, s_Text.Length);
        s_SelectIndex = Mathf.Clamp(s_SelectIndex, 0, s_Text.Length);
    }

    static bool HasSelection => s_Cursor != s_SelectIndex;
    static int SelectionStart => Mathf.Min(s_Cursor, s_SelectIndex);
    static int SelectionEnd => Mathf.Max(s_Cursor, s_SelectIndex);
    static string SelectedText => s_Text.Substring(SelectionStart, SelectionEnd - SelectionStart);

    static void DeleteSelection()
    {
        int start = SelectionStart;
        s_Text = s_Text.Remove(start, SelectionEnd - start);
        s_Cursor = s_SelectIndex = start;
    }

    static void Insert(string typed, int maxLength)
    {
        if (HasSelection)
            DeleteSelection();
        if (maxLength >= 0 && s_Text.Length + typed.Length > maxLength)
            typed = typed.Substring(0, Mathf.Max(maxLength - s_Text.Length, 0));
        s_Text = s_Text.Insert(s_Cursor, typed);
        s_Cursor = s_SelectIndex = s_Cursor + typed.Length;
    }

    static void MoveCursor(int to, bool extend)
    {
        s_Cursor = Mathf.Clamp(to, 0, s_Text.Length);
        if (!extend)
            s_SelectIndex = s_Cursor;
    }

    /// True when the key meant something to the field.
    static bool HandleKey(Event evt, int maxLength, bool multiline)
    {
        bool command = evt.control || evt.command;
        switch (evt.keyCode) {
        case KeyCode.LeftArrow:
            MoveCursor(HasSelection && !evt.shift ? SelectionStart : s_Cursor - 1, evt.shift);
            return true;
        case KeyCode.RightArrow:
            MoveCursor(HasSelection && !evt.shift ? SelectionEnd : s_Cursor + 1, evt.shift);
            return true;
        case KeyCode.Home:
            MoveCursor(0, evt.shift);
            return true;
        case KeyCode.End:
            MoveCursor(s_Text.Length, evt.shift);
            return true;
        case KeyCode.Backspace:
            if (HasSelection)
                DeleteSelection();
            else if (s_Cursor > 0) {
                s_Text = s_Text.Remove(s_Cursor - 1, 1);
                s_Cursor = s_SelectIndex = s_Cursor - 1;
            }
            return true;
        case KeyCode.Delete:
            if (HasSelection)
                DeleteSelection();
            else if (s_Cursor < s_Text.Length)
                s_Text = s_Text.Remove(s_Cursor, 1);
            return true;
        case KeyCode.A:
            if (!command)
                break;
            s_SelectIndex = 0;
            s_Cursor = s_Text.Length;
            return true;
        case KeyCode.C:
            if (!command)
                break;
            if (HasSelection)
                GUIUtility.systemCopyBuffer = SelectedText;
            return true;
        case KeyCode.X:
            if (!command)
                break;
            if (HasSelection) {
                GUIUtility.systemCopyBuffer = SelectedText;
                DeleteSelection();
            }
            return true;
        case KeyCode.V:
            if (!command)
                break;
            string pasted = GUIUtility.systemCopyBuffer;
            if (!multiline)
                pasted = pasted.Replace("\r", "").Replace("\n", "");
            Insert(pasted, maxLength);
            return true;
        }

        char typed = evt.character;
        if (typed == '\n' && !multiline)
            return false;
        // Typed characters come without a key; the key of a character comes without one.
        if (typed == 0 || typed == '\t' || (typed < ' ' && typed != '\n') || command)
            return evt.keyCode != KeyCode.None && typed == 0 && !command;
        Insert(typed.ToString(), maxLength);
        return true;
    }

    static void SelectWordAt(int index)
    {
        int start = index, end = index;
        while (start > 0 && !char.IsWhiteSpace(s_Text[start - 1]))
            --start;
        while (end < s_Text.Length && !char.IsWhiteSpace(s_Text[end]))
            ++end;
        s_SelectIndex = start;
        s_Cursor = end;
    }

    static void Draw(int id, Rect position, string text, bool hasFocus, GUIStyle style)
    {
        bool isHover = GUI.enabled && position.Contains(Event.current.mousePosition);
        GUIContent content = GUIContent.Temp(text);
        if (!hasFocus || s_ID != id) {
            style.Draw(position, content, isHover, false, false, false);
            return;
        }
        if (HasSelection)
            style.DrawWithTextSelection(position, content, isHover, true, false, true, SelectionStart, SelectionEnd,
                                        GUISettings.cursorColor, GUISettings.selectionColor);
        else
            style.Draw(position, content, isHover, true, false, true);
        if (IsCursorShown())
            style.DrawCursor(position, content, s_Cursor, GUISettings.cursorColor);
    }

    /// It blinks from the last press of a key or a button.
    static bool IsCursorShown()
    {
        float phase = (Time.realtimeSinceStartup - GUIStyle.Internal_GetCursorFlashOffset()) * GUISettings.cursorFlashSpeed;
        return phase - Mathf.Floor(phase) < 0.5f;
    }
}

} // namespace VornaEngine
