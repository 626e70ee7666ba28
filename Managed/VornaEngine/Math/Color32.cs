namespace VornaEngine {

/// Red, green, blue and alpha, a byte each, in this order in memory.
public partial struct Color32 {
    public byte r, g, b, a;

    public Color32(byte r, byte g, byte b, byte a)
    {
        this.r = r;
        this.g = g;
        this.b = b;
        this.a = a;
    }

    /// Each channel taken to the nearest byte, clamped to 0..255.
    public static implicit operator Color32(Color c)
    {
        return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    }

    public static implicit operator Color(Color32 c)
    {
        return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
    }

    public override string ToString()
    {
        return string.Format("RGBA({0}, {1}, {2}, {3})", r, g, b, a);
    }

    static byte ToByte(float channel)
    {
        return (byte)Mathf.RoundToInt(Mathf.Clamp01(channel) * 255);
    }
}

} // namespace VornaEngine
