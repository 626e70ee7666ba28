using System;

namespace VornaEngine {

/// A point or direction in the plane.
public partial struct Vector2 {
    public float x, y;

    public Vector2(float x, float y)
    {
        this.x = x;
        this.y = y;
    }

    public static Vector2 zero => new Vector2(0, 0);
    public static Vector2 one => new Vector2(1, 1);
    public static Vector2 right => new Vector2(1, 0);
    public static Vector2 up => new Vector2(0, 1);

    public float this[int index] {
        get {
            switch (index) {
            case 0: return x;
            case 1: return y;
            default: throw new IndexOutOfRangeException();
            }
        }
        set {
            switch (index) {
            case 0: x = value; break;
            case 1: y = value; break;
            default: throw new IndexOutOfRangeException();
            }
        }
    }

    public float sqrMagnitude => Dot(this, this);
    public float magnitude => Mathf.Sqrt(sqrMagnitude);

    /// Zero for a vector that is too short to have a direction.
    public Vector2 normalized {
        get {
            float length = magnitude;
            return length > Mathf.kTinyLength ? this / length : zero;
        }
    }

    public void Normalize() => this = normalized;

    public static float Dot(Vector2 a, Vector2 b) => a.x * b.x + a.y * b.y;
    public static Vector2 Scale(Vector2 a, Vector2 b) => new Vector2(a.x * b.x, a.y * b.y);
    public static float Distance(Vector2 a, Vector2 b) => (a - b).magnitude;
    public static Vector2 Lerp(Vector2 from, Vector2 to, float t) => from + (to - from) * Mathf.Clamp01(t);

    /// In degrees.
    public static float Angle(Vector2 from, Vector2 to) =>
        Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1, 1)) * Mathf.Rad2Deg;

    public static Vector2 operator +(Vector2 a, Vector2 b) => new Vector2(a.x + b.x, a.y + b.y);
    public static Vector2 operator -(Vector2 a, Vector2 b) => new Vector2(a.x - b.x, a.y - b.y);
    public static Vector2 operator -(Vector2 a) => new Vector2(-a.x, -a.y);
    public static Vector2 operator *(Vector2 a, float s) => new Vector2(a.x * s, a.y * s);
    public static Vector2 operator *(float s, Vector2 a) => a * s;
    public static Vector2 operator /(Vector2 a, float s) => new Vector2(a.x / s, a.y / s);

    public static implicit operator Vector2(Vector3 v) => new Vector2(v.x, v.y);
    public static implicit operator Vector3(Vector2 v) => new Vector3(v.x, v.y, 0);

    /// Forgives rounding, which `Equals` does not.
    public static bool operator ==(Vector2 a, Vector2 b) =>
        (a - b).sqrMagnitude < Mathf.kTinyLength * Mathf.kTinyLength;
    public static bool operator !=(Vector2 a, Vector2 b) => !(a == b);

    public override bool Equals(object other) => other is Vector2 that && x.Equals(that.x) && y.Equals(that.y);
    public override int GetHashCode() => Mathf.Hash(x, y);
    public override string ToString() => Mathf.Format("({0:F1}, {1:F1})", x, y);
}

} // namespace VornaEngine
