namespace VornaEngine {

/// How text fields behave in a skin.
public static partial class GUISettings {
    public static Color cursorColor = Color.white;
    public static Color selectionColor = new Color(0.5f, 0.5f, 1, 0.6f);
    /// Blinks a second.
    public static float cursorFlashSpeed => Internal_GetCursorFlashSpeed();
    public static bool doubleClickSelectsWord = true;
}

} // namespace VornaEngine
