using System;

namespace VornaEngine {

/// Red, green, blue and alpha, from 0 to 1.
public partial struct Color {
    public float r, g, b, a;

    public Color(float r, float g, float b, float a = 1)
    {
        this.r = r;
        this.g = g;
        this.b = b;
        this.a = a;
    }

    public static Color red => new Color(1, 0, 0);
    public static Color green => new Color(0, 1, 0);
    public static Color blue => new Color(0, 0, 1);
    public static Color cyan => new Color(0, 1, 1);
    public static Color magenta => new Color(1, 0, 1);
    public static Color yellow => new Color(1, 1, 0);
    public static Color white => new Color(1, 1, 1);
    public static Color gray => new Color(0.5f, 0.5f, 0.5f);
    public static Color black => new Color(0, 0, 0);
    public static Color clear => new Color(0, 0, 0, 0);

    public float this[int index] {
        get {
            switch (index) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            default: throw new IndexOutOfRangeException();
            }
        }
        set {
            switch (index) {
            case 0: r = value; break;
            case 1: g = value; break;
            case 2: b = value; break;
            case 3: a = value; break;
            default: throw new IndexOutOfRangeException();
            }
        }
    }

    public static Color Lerp(Color from, Color to, float t) => Vector4.Lerp(from, to, t);

    public static Color operator +(Color p, Color q) => new Color(p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a);
    public static Color operator -(Color p, Color q) => new Color(p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a);
    public static Color operator *(Color p, Color q) => new Color(p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a);
    public static Color operator *(Color p, float s) => new Color(p.r * s, p.g * s, p.b * s, p.a * s);
    public static Color operator *(float s, Color p) => p * s;
    public static Color operator /(Color p, float s) => new Color(p.r / s, p.g / s, p.b / s, p.a / s);

    public static implicit operator Vector4(Color c) => new Vector4(c.r, c.g, c.b, c.a);
    public static implicit operator Color(Vector4 v) => new Color(v.x, v.y, v.z, v.w);

    /// Forgives rounding, which `Equals` does not.
    public static bool operator ==(Color p, Color q) => (Vector4)p == (Vector4)q;
    public static bool operator !=(Color p, Color q) => !(p == q);

    public override bool Equals(object other) =>
        other is Color that && r.Equals(that.r) && g.Equals(that.g) && b.Equals(that.b) && a.Equals(that.a);
    public override int GetHashCode() => Mathf.Hash(r, g, b, a);
    public override string ToString() => Mathf.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", r, g, b, a);
}

} // namespace VornaEngine
