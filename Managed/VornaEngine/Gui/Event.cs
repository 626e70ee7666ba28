using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

public enum EventType {
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Ignore = 11,
    Used = 12,
}

[Flags]
public enum EventModifiers {
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
}

/// One GUI event: what OnGUI handles. The engine writes its fields as one record, so their order and sizes stay.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class Event {
    internal EventType m_Type = EventType.Ignore;
    internal Vector2 m_MousePosition;
    internal Vector2 m_Delta;
    internal float m_Reserved0, m_Reserved1, m_Reserved2, m_Reserved3, m_Reserved4, m_Reserved5;
    internal float m_Reserved6, m_Reserved7, m_Reserved8, m_Reserved9, m_Reserved10, m_Reserved11;
    internal int m_Button;
    internal EventModifiers m_Modifiers;
    internal float m_Pressure;
    internal int m_ClickCount;
    internal int m_ReservedInt;
    internal ushort m_Character;
    internal short m_KeyCode;
    internal IntPtr m_CommandName;

    /// The event that the GUI handles now; null outside OnGUI.
    public static Event current { get; set; }

    public Event() {}
    public Event(Event other) => CopyInternal(other, this);
    ~Event() { m_CommandName = ConvertStringToCString(m_CommandName, null); }

    public EventType type { get => m_Type; set => m_Type = value; }
    /// In GUI pixels from the top left of the current group.
    public Vector2 mousePosition { get => m_MousePosition; set => m_MousePosition = value; }
    public Vector2 delta { get => m_Delta; set => m_Delta = value; }
    /// 0 left, 1 right, 2 middle.
    public int button { get => m_Button; set => m_Button = value; }
    public EventModifiers modifiers { get => m_Modifiers; set => m_Modifiers = value; }
    public int clickCount { get => m_ClickCount; set => m_ClickCount = value; }
    public char character { get => (char)m_Character; set => m_Character = value; }
    public KeyCode keyCode { get => (KeyCode)m_KeyCode; set => m_KeyCode = (short)value; }
    public string commandName {
        get => ConvertCStringToString(m_CommandName);
        set => m_CommandName = ConvertStringToCString(m_CommandName, value ?? "");
    }

    public bool shift => Has(EventModifiers.Shift);
    public bool control => Has(EventModifiers.Control);
    public bool alt => Has(EventModifiers.Alt);
    public bool command => Has(EventModifiers.Command);
    public bool capsLock => Has(EventModifiers.CapsLock);
    public bool functionKey => Has(EventModifiers.FunctionKey);
    public bool isKey => m_Type == EventType.KeyDown || m_Type == EventType.KeyUp;
    public bool isMouse => m_Type <= EventType.MouseDrag;

    /// Tells the controls that follow that the event has been handled.
    public void Use() => m_Type = EventType.Used;

    public override string ToString() =>
        m_Type + (isKey ? " " + keyCode + " '" + character + "'" : isMouse ? " " + m_MousePosition : "");

    bool Has(EventModifiers modifier) => (m_Modifiers & modifier) != 0;
}

} // namespace VornaEngine
