using System;

namespace VornaEngine {

/// A rotation. Angles are degrees, and Euler angles turn about z first, then x, then y.
public partial struct Quaternion {
    public float x, y, z, w;

    public Quaternion(float x, float y, float z, float w)
    {
        this.x = x;
        this.y = y;
        this.z = z;
        this.w = w;
    }

    public static Quaternion identity => new Quaternion(0, 0, 0, 1);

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

    public Vector3 eulerAngles {
        get => Internal_ToEulerRad(this) * Mathf.Rad2Deg;
        set => this = Euler(value);
    }

    public static Quaternion Euler(Vector3 euler) => Internal_FromEulerRad(euler * Mathf.Deg2Rad);
    public static Quaternion Euler(float x, float y, float z) => Euler(new Vector3(x, y, z));

    public void ToAngleAxis(out float angle, out Vector3 axis)
    {
        Internal_ToAxisAngleRad(this, out axis, out angle);
        angle *= Mathf.Rad2Deg;
    }

    public static float Dot(Quaternion a, Quaternion b) => a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;

    /// The smallest turn that leads from one to the other.
    public static float Angle(Quaternion a, Quaternion b)
    {
        Quaternion turn = Inverse(a) * b;
        return 2 * Mathf.Atan2(new Vector3(turn.x, turn.y, turn.z).magnitude, Mathf.Abs(turn.w)) * Mathf.Rad2Deg;
    }

    /// The rotation `b` followed by `a`.
    public static Quaternion operator *(Quaternion a, Quaternion b) =>
        new Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);

    public static Vector3 operator *(Quaternion rotation, Vector3 point)
    {
        var axis = new Vector3(rotation.x, rotation.y, rotation.z);
        Vector3 across = Vector3.Cross(axis, point) * 2;
        return point + across * rotation.w + Vector3.Cross(axis, across);
    }

    /// Whether they are the same rotation but for rounding. `Equals` compares the components.
    public static bool operator ==(Quaternion a, Quaternion b) => a.ToVector() == b.ToVector() * Mathf.Sign(Dot(a, b));
    public static bool operator !=(Quaternion a, Quaternion b) => !(a == b);

    public override bool Equals(object other) =>
        other is Quaternion that && x.Equals(that.x) && y.Equals(that.y) && z.Equals(that.z) && w.Equals(that.w);
    public override int GetHashCode() => Mathf.Hash(x, y, z, w);
    public override string ToString() => Mathf.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w);

    Vector4 ToVector() => new Vector4(x, y, z, w);
}

} // namespace VornaEngine
