using System;

namespace VornaEngine {

/// A point or direction in space.
public partial struct Vector3 {
    public float x, y, z;

    public Vector3(float x, float y, float z)
    {
        this.x = x;
        this.y = y;
        this.z = z;
    }

    public static Vector3 zero => new Vector3(0, 0, 0);
    public static Vector3 one => new Vector3(1, 1, 1);
    public static Vector3 right => new Vector3(1, 0, 0);
    public static Vector3 left => new Vector3(-1, 0, 0);
    public static Vector3 up => new Vector3(0, 1, 0);
    public static Vector3 down => new Vector3(0, -1, 0);
    public static Vector3 forward => new Vector3(0, 0, 1);
    public static Vector3 back => new Vector3(0, 0, -1);

    public float this[int index] {
        get {
            switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: throw new IndexOutOfRangeException();
            }
        }
        set {
            switch (index) {
            case 0: x = value; break;
            case 1: y = value; break;
            case 2: z = value; break;
            default: throw new IndexOutOfRangeException();
            }
        }
    }

    public float sqrMagnitude => Dot(this, this);
    public float magnitude => Mathf.Sqrt(sqrMagnitude);

    /// Zero for a vector that is too short to have a direction.
    public Vector3 normalized {
        get {
            float length = magnitude;
            return length > Mathf.kTinyLength ? this / length : zero;
        }
    }

    public void Normalize() => this = normalized;

    public static float Dot(Vector3 a, Vector3 b) => a.x * b.x + a.y * b.y + a.z * b.z;
    public static Vector3 Scale(Vector3 a, Vector3 b) => new Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
    public static float Distance(Vector3 a, Vector3 b) => (a - b).magnitude;
    public static Vector3 Lerp(Vector3 from, Vector3 to, float t) => from + (to - from) * Mathf.Clamp01(t);
    public static Vector3 Cross(Vector3 a, Vector3 b) =>
        new Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    public static Vector3 Min(Vector3 a, Vector3 b) =>
        new Vector3(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z));
    public static Vector3 Max(Vector3 a, Vector3 b) =>
        new Vector3(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z));

    /// In degrees.
    public static float Angle(Vector3 from, Vector3 to) =>
        Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1, 1)) * Mathf.Rad2Deg;

    public static Vector3 operator +(Vector3 a, Vector3 b) => new Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
    public static Vector3 operator -(Vector3 a, Vector3 b) => new Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
    public static Vector3 operator -(Vector3 a) => new Vector3(-a.x, -a.y, -a.z);
    public static Vector3 operator *(Vector3 a, float s) => new Vector3(a.x * s, a.y * s, a.z * s);
    public static Vector3 operator *(float s, Vector3 a) => a * s;
    public static Vector3 operator /(Vector3 a, float s) => new Vector3(a.x / s, a.y / s, a.z / s);

    /// Forgives rounding, which `Equals` does not.
    public static bool operator ==(Vector3 a, Vector3 b) =>
        (a - b).sqrMagnitude < Mathf.kTinyLength * Mathf.kTinyLength;
    public static bool operator !=(Vector3 a, Vector3 b) => !(a == b);

    public override bool Equals(object other) =>
        other is Vector3 that && x.Equals(that.x) && y.Equals(that.y) && z.Equals(that.z);
    public override int GetHashCode() => Mathf.Hash(x, y, z);
    public override string ToString() => Mathf.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
}

} // namespace VornaEngine
