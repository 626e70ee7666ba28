using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

public enum TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight }
public enum ImagePosition { ImageLeft, ImageAbove, ImageOnly, TextOnly }
public enum TextClipping { Overflow, Clip }

/// Insets of a rectangle in pixels.
[Serializable]
[StructLayout(LayoutKind.Sequential)]
public class RectOffset {
    [SerializeField] int m_Left, m_Right, m_Top, m_Bottom;

    public RectOffset() {}
    public RectOffset(int left, int right, int top, int bottom)
    {
        m_Left = left;
        m_Right = right;
        m_Top = top;
        m_Bottom = bottom;
    }

    public int left { get => m_Left; set { m_Left = value; GUIStyle.Touch(); } }
    public int right { get => m_Right; set { m_Right = value; GUIStyle.Touch(); } }
    public int top { get => m_Top; set { m_Top = value; GUIStyle.Touch(); } }
    public int bottom { get => m_Bottom; set { m_Bottom = value; GUIStyle.Touch(); } }
    public int horizontal => m_Left + m_Right;
    public int vertical => m_Top + m_Bottom;

    public Rect Add(Rect rect) => new Rect(rect.x - m_Left, rect.y - m_Top, rect.width + horizontal, rect.height + vertical);
    public Rect Remove(Rect rect) => new Rect(rect.x + m_Left, rect.y + m_Top, rect.width - horizontal, rect.height - vertical);

    public override string ToString() => "RectOffset (l:" + m_Left + " r:" + m_Right + " t:" + m_Top + " b:" + m_Bottom + ")";
}

/// How a style looks in one state of its control.
[Serializable]
[StructLayout(LayoutKind.Sequential)]
public class GUIStyleState {
    [SerializeField] Texture2D m_Background;
    [SerializeField] Color m_TextColor = Color.black;

    /// The built-in texture that the background defaults to, once the skin is first used.
    [NonSerialized] internal string m_DefaultBackground;

    public Texture2D background { get => m_Background; set { m_Background = value; GUIStyle.Touch(); } }
    public Color textColor { get => m_TextColor; set { m_TextColor = value; GUIStyle.Touch(); } }
}

/// How a control is drawn: backgrounds and text colours by state, the insets, the font, the alignment and wrapping of
/// its text. The engine keeps a copy of the settings, brought up to date before each use after a change.
[Serializable]
[StructLayout(LayoutKind.Sequential)]
public sealed partial class GUIStyle {
    [NonSerialized] internal IntPtr m_Ptr;

    [SerializeField] string m_Name = "";
    [SerializeField] GUIStyleState m_Normal = new GUIStyleState(), m_Hover = new GUIStyleState(),
        m_Active = new GUIStyleState(), m_Focused = new GUIStyleState(), m_OnNormal = new GUIStyleState(),
        m_OnHover = new GUIStyleState(), m_OnActive = new GUIStyleState(), m_OnFocused = new GUIStyleState();
    [SerializeField] RectOffset m_Border = new RectOffset(), m_Padding = new RectOffset(),
        m_Margin = new RectOffset(), m_Overflow = new RectOffset();
    [SerializeField] Font m_Font;
    [SerializeField] TextAnchor m_Alignment;
    [SerializeField] bool m_WordWrap;
    [SerializeField] TextClipping m_Clipping;
    [SerializeField] ImagePosition m_ImagePosition;
    [SerializeField] Vector2 m_ContentOffset, m_ClipOffset;
    [SerializeField] float m_FixedWidth, m_FixedHeight;

    /// Any change to any style, its states or offsets, which then all copy their settings again.
    static int s_Version = 1;
    [NonSerialized] int m_AppliedVersion;

    internal static void Touch() => ++s_Version;

    public GUIStyle() {}
    public GUIStyle(GUIStyle other)
    {
        m_Name = other.m_Name;
        m_Normal = Copy(other.m_Normal);
        m_Hover = Copy(other.m_Hover);
        m_Active = Copy(other.m_Active);
        m_Focused = Copy(other.m_Focused);
        m_OnNormal = Copy(other.m_OnNormal);
        m_OnHover = Copy(other.m_OnHover);
        m_OnActive = Copy(other.m_OnActive);
        m_OnFocused = Copy(other.m_OnFocused);
        m_Border = Copy(other.m_Border);
        m_Padding = Copy(other.m_Padding);
        m_Margin = Copy(other.m_Margin);
        m_Overflow = Copy(other.m_Overflow);
        m_Font = other.m_Font;
        m_Alignment = other.m_Alignment;
        m_WordWrap = other.m_WordWrap;
        m_Clipping = other.m_Clipping;
        m_ImagePosition = other.m_ImagePosition;
        m_ContentOffset = other.m_ContentOffset;
        m_ClipOffset = other.m_ClipOffset;
        m_FixedWidth = other.m_FixedWidth;
        m_FixedHeight = other.m_FixedHeight;
    }

    ~GUIStyle() { Cleanup(); }

    static GUIStyleState Copy(GUIStyleState state) =>
        new GUIStyleState { background = state.background, textColor = state.textColor, m_DefaultBackground = state.m_DefaultBackground };
    static RectOffset Copy(RectOffset offset) => new RectOffset(offset.left, offset.right, offset.top, offset.bottom);

    public static GUIStyle none => new GUIStyle();

    public string name { get => m_Name; set => m_Name = value; }
    public GUIStyleState normal { get => m_Normal; set { m_Normal = value; Touch(); } }
    public GUIStyleState hover { get => m_Hover; set { m_Hover = value; Touch(); } }
    public GUIStyleState active { get => m_Active; set { m_Active = value; Touch(); } }
    public GUIStyleState focused { get => m_Focused; set { m_Focused = value; Touch(); } }
    public GUIStyleState onNormal { get => m_OnNormal; set { m_OnNormal = value; Touch(); } }
    public GUIStyleState onHover { get => m_OnHover; set { m_OnHover = value; Touch(); } }
    public GUIStyleState onActive { get => m_OnActive; set { m_OnActive = value; Touch(); } }
    public GUIStyleState onFocused { get => m_OnFocused; set { m_OnFocused = value; Touch(); } }
    public RectOffset border { get => m_Border; set { m_Border = value; Touch(); } }
    public RectOffset padding { get => m_Padding; set { m_Padding = value; Touch(); } }
    public RectOffset margin { get => m_Margin; set { m_Margin = value; Touch(); } }
    public RectOffset overflow { get => m_Overflow; set { m_Overflow = value; Touch(); } }
    public Font font { get => m_Font; set { m_Font = value; Touch(); } }
    public TextAnchor alignment { get => m_Alignment; set { m_Alignment = value; Touch(); } }
    public bool wordWrap { get => m_WordWrap; set { m_WordWrap = value; Touch(); } }
    public TextClipping clipping { get => m_Clipping; set { m_Clipping = value; Touch(); } }
    public ImagePosition imagePosition { get => m_ImagePosition; set { m_ImagePosition = value; Touch(); } }
    public Vector2 contentOffset { get => m_ContentOffset; set { m_ContentOffset = value; Touch(); } }
    public Vector2 clipOffset { get => m_ClipOffset; set { m_ClipOffset = value; Touch(); } }
    public float fixedWidth { get => m_FixedWidth; set { m_FixedWidth = value; Touch(); } }
    public float fixedHeight { get => m_FixedHeight; set { m_FixedHeight = value; Touch(); } }

    public float lineHeight => Prepared().Internal_GetLineHeight();

    public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) =>
        Draw(position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
    public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) =>
        Draw(position, GUIContent.Temp(text), isHover, isActive, on, hasKeyboardFocus);

    /// Only when the event is a repaint. The position counts from the top left of the current group.
    public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
    {
        if (Event.current == null || Event.current.type != EventType.Repaint)
            return;
        Prepared().Internal_Draw(GUIClip.ToScreen(position), content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
    }

    public void DrawCursor(Rect position, GUIContent content, int cursorIndex, Color cursorColor)
    {
        if (Event.current != null && Event.current.type == EventType.Repaint)
            Prepared().Internal_DrawCursor(GUIClip.ToScreen(position), content.text, content.image, cursorIndex, cursorColor);
    }

    public void DrawWithTextSelection(Rect position, GUIContent content, bool isHover, bool isActive, bool on,
                                      bool hasKeyboardFocus, int firstSelectedIndex, int lastSelectedIndex,
                                      Color cursorColor, Color selectionColor)
    {
        if (Event.current != null && Event.current.type == EventType.Repaint)
            Prepared().Internal_DrawWithTextSelection(GUIClip.ToScreen(position), content.text, content.image, isHover,
                                                      isActive, on, hasKeyboardFocus, firstSelectedIndex,
                                                      lastSelectedIndex, cursorColor, selectionColor);
    }

    /// In the coordinates of the current group.
    public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
    {
        Vector2 point;
        Prepared().Internal_GetCursorPixelPosition(GUIClip.ToScreen(position), content.text, content.image, cursorStringIndex, out point);
        return point - GUIClip.topmostOffset;
    }

    public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition) =>
        Prepared().Internal_GetCursorStringIndex(GUIClip.ToScreen(position), content.text, content.image,
                                                 cursorPixelPosition + GUIClip.topmostOffset);

    public Vector2 CalcSize(GUIContent content)
    {
        Vector2 size;
        Prepared().Internal_CalcSize(content.text, content.image, out size);
        return size;
    }

    public float CalcHeight(GUIContent content, float width) => Prepared().Internal_CalcHeight(content.text, content.image, width);

    public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth) =>
        Prepared().Internal_CalcMinMaxWidth(content.text, content.image, out minWidth, out maxWidth);

    public override string ToString() => "GUIStyle '" + m_Name + "'";

    /// With the engine's copy of the settings up to date.
    GUIStyle Prepared()
    {
        if (m_Ptr == IntPtr.Zero)
            Init();
        if (m_AppliedVersion != s_Version) {
            m_AppliedVersion = s_Version;
            Internal_ApplyToCache(m_Font, m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive,
                                  m_OnFocused, m_Border, m_Padding, m_Margin, m_Overflow, m_WordWrap ? 1 : 0,
                                  (int)m_Alignment, (int)m_Clipping, m_ContentOffset.x, m_ContentOffset.y,
                                  m_ClipOffset.x, m_ClipOffset.y, (int)m_ImagePosition, m_FixedWidth, m_FixedHeight);
        }
        return this;
    }

    /// Fills in the built-in backgrounds that the states name.
    internal void ResolveDefaultBackgrounds()
    {
        foreach (GUIStyleState state in new[] { m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused }) {
            if (state != null && state.background == null && state.m_DefaultBackground != null)
                state.background = Resources.GetBuiltinResource(typeof(Texture2D), state.m_DefaultBackground) as Texture2D;
        }
    }
}

} // namespace VornaEngine
