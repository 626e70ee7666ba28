using System;

namespace VornaEngine {

/// The styles of the GUI's controls. A new skin is the game skin: the built-in skin asset is one with nothing changed.
[Serializable]
public sealed partial class GUISkin : ScriptableObject {
    [SerializeField] Font m_Font;
    [SerializeField] GUIStyle m_Box = MakeStyle("box", "box", 6, 6, 4, 4, TextAnchor.UpperCenter, Gray(0.8f));
    [SerializeField] GUIStyle m_Button = MakeButtonStyle("button", "button");
    [SerializeField] GUIStyle m_Toggle = MakeToggleStyle();
    [SerializeField] GUIStyle m_Label = MakeStyle("label", null, 0, 0, 0, 0, TextAnchor.UpperLeft, Gray(0.9f));
    [SerializeField] GUIStyle m_TextField = MakeTextFieldStyle("textfield", false);
    [SerializeField] GUIStyle m_TextArea = MakeTextFieldStyle("textarea", true);
    [SerializeField] GUIStyle m_Window = MakeWindowStyle();

    [NonSerialized] bool m_DefaultsResolved;

    public Font font { get => m_Font; set { m_Font = value; if (GUI.skin == this) GUIStyle.SetDefaultFont(value); } }
    public GUIStyle box { get => m_Box; set => m_Box = value; }
    public GUIStyle button { get => m_Button; set => m_Button = value; }
    public GUIStyle toggle { get => m_Toggle; set => m_Toggle = value; }
    public GUIStyle label { get => m_Label; set => m_Label = value; }
    public GUIStyle textField { get => m_TextField; set => m_TextField = value; }
    public GUIStyle textArea { get => m_TextArea; set => m_TextArea = value; }
    public GUIStyle window { get => m_Window; set => m_Window = value; }

    /// By its name, or null.
    public GUIStyle FindStyle(string styleName)
    {
        foreach (GUIStyle style in new[] { m_Box, m_Button, m_Toggle, m_Label, m_TextField, m_TextArea, m_Window }) {
            if (style != null && string.Equals(style.name, styleName, StringComparison.OrdinalIgnoreCase))
                return style;
        }
        return null;
    }

    /// On the main thread, when the skin comes into use.
    internal void MakeCurrent()
    {
        GUIStyle.SetDefaultFont(m_Font);
        if (m_DefaultsResolved)
            return;
        m_DefaultsResolved = true;
        foreach (GUIStyle style in new[] { m_Box, m_Button, m_Toggle, m_Label, m_TextField, m_TextArea, m_Window })
            style?.ResolveDefaultBackgrounds();
    }

    static Color Gray(float value) => new Color(value, value, value, 1);

    static GUIStyleState State(string texture, Color textColor) =>
        new GUIStyleState { m_DefaultBackground = texture == null ? null : "GameSkin/" + texture + ".png", textColor = textColor };

    static GUIStyle MakeStyle(string name, string texture, int border, int padding, int margin, int overflow,
                              TextAnchor alignment, Color textColor)
    {
        var style = new GUIStyle {
            name = name,
            normal = State(texture, textColor),
            border = new RectOffset(border, border, border, border),
            padding = new RectOffset(padding, padding, padding, padding),
            margin = new RectOffset(margin, margin, margin, margin),
            overflow = new RectOffset(overflow, overflow, overflow, overflow),
            alignment = alignment,
        };
        if (texture == null)
            style.padding = new RectOffset(3, 3, 3, 3);
        return style;
    }

    static GUIStyle MakeButtonStyle(string name, string texture)
    {
        GUIStyle style = MakeStyle(name, texture, 6, 6, 4, 0, TextAnchor.MiddleCenter, Gray(0.9f));
        style.hover = State(texture + " hover", Color.white);
        style.active = State(texture + " active", Gray(0.9f));
        style.onNormal = State(texture + " on", new Color(0.9f, 1, 0.9f, 1));
        style.onHover = State(texture + " on hover", Color.white);
        style.onActive = State(texture + " active", Gray(0.9f));
        return style;
    }

    static GUIStyle MakeToggleStyle()
    {
        GUIStyle style = MakeStyle("toggle", "toggle", 14, 0, 4, 0, TextAnchor.UpperLeft, Gray(0.9f));
        style.border = new RectOffset(14, 0, 14, 0);
        style.padding = new RectOffset(15, 0, 3, 0);
        style.overflow = new RectOffset(-1, 0, -4, 0);
        style.hover = State("toggle hover", Color.white);
        style.active = State("toggle active", Color.white);
        style.onNormal = State("toggle on", new Color(0.9f, 1, 0.9f, 1));
        style.onHover = State("toggle on hover", Color.white);
        style.onActive = State("toggle on active", Color.white);
        style.imagePosition = ImagePosition.ImageLeft;
        return style;
    }

    static GUIStyle MakeTextFieldStyle(string name, bool wraps)
    {
        GUIStyle style = MakeStyle(name, "textfield", 3, 3, 4, 0, TextAnchor.UpperLeft, Gray(0.8f));
        style.hover = State("textfield hover", Gray(0.9f));
        style.focused = State("textfield hover", Color.white);
        style.onNormal = State("textfield on", Gray(0.9f));
        style.clipping = TextClipping.Clip;
        style.wordWrap = wraps;
        return style;
    }

    static GUIStyle MakeWindowStyle()
    {
        GUIStyle style = MakeStyle("window", "window", 8, 8, 0, 0, TextAnchor.UpperCenter, Color.white);
        style.border = new RectOffset(8, 8, 18, 8);
        style.padding = new RectOffset(8, 8, 20, 8);
        style.onNormal = State("window on", Color.white);
        style.contentOffset = new Vector2(0, -18);
        return style;
    }
}

} // namespace VornaEngine
