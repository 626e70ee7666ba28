using System;

namespace VornaEngine {

/// Four numbers.
public partial struct Vector4 {
    public float x, y, z, w;

    public Vector4(float x, float y, float z, float w)
    {
        this.x = x;
        this.y = y;
        this.z = z;
        this.w = w;
    }

    public static Vector4 zero => new Vector4(0, 0, 0, 0);
    public static Vector4 one => new Vector4(1, 1, 1, 1);

    public float this[int index] {
        get {
            switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: throw new IndexOutOfRangeException();
            }
        }
        set {
            switch (index) {
            case 0: x = value; break;
            case 1: y = value; break;
            case 2: z = value; break;
            case 3: w = value; break;
            default: throw new IndexOutOfRangeException();
            }
        }
    }

    public float sqrMagnitude => Dot(this, this);
    public float magnitude => Mathf.Sqrt(sqrMagnitude);

    /// Zero for a vector that is too short to have a direction.
    public Vector4 normalized {
        get {
            float length = magnitude;
            return length > Mathf.kTinyLength ? this / length : zero;
        }
    }

    public void Normalize() => this = normalized;

    public static float Dot(Vector4 a, Vector4 b) => a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    public static Vector4 Scale(Vector4 a, Vector4 b) => new Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
    public static float Distance(Vector4 a, Vector4 b) => (a - b).magnitude;
    public static Vector4 Lerp(Vector4 from, Vector4 to, float t) => from + (to - from) * Mathf.Clamp01(t);

    public static Vector4 operator +(Vector4 a, Vector4 b) => new Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    public static Vector4 operator -(Vector4 a, Vector4 b) => new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    public static Vector4 operator -(Vector4 a) => new Vector4(-a.x, -a.y, -a.z, -a.w);
    public static Vector4 operator *(Vector4 a, float s) => new Vector4(a.x * s, a.y * s, a.z * s, a.w * s);
    public static Vector4 operator *(float s, Vector4 a) => a * s;
    public static Vector4 operator /(Vector4 a, float s) => new Vector4(a.x / s, a.y / s, a.z / s, a.w / s);

    public static implicit operator Vector4(Vector3 v) => new Vector4(v.x, v.y, v.z, 0);
    public static implicit operator Vector3(Vector4 v) => new Vector3(v.x, v.y, v.z);

    /// Forgives rounding, which `Equals` does not.
    public static bool operator ==(Vector4 a, Vector4 b) =>
        (a - b).sqrMagnitude < Mathf.kTinyLength * Mathf.kTinyLength;
    public static bool operator !=(Vector4 a, Vector4 b) => !(a == b);

    public override bool Equals(object other) =>
        other is Vector4 that && x.Equals(that.x) && y.Equals(that.y) && z.Equals(that.z) && w.Equals(that.w);
    public override int GetHashCode() => Mathf.Hash(x, y, z, w);
    public override string ToString() => Mathf.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w);
}

} // namespace VornaEngine
