using System;

namespace VornaEngine {

/// A transformation. The elements are named by row and column, and stored column by column.
public partial struct Matrix4x4 {
    public float m00, m10, m20, m30;
    public float m01, m11, m21, m31;
    public float m02, m12, m22, m32;
    public float m03, m13, m23, m33;

    public static Matrix4x4 zero => new Matrix4x4();
    public static Matrix4x4 identity => Scale(Vector3.one);
    public static Matrix4x4 Scale(Vector3 scale) =>
        new Matrix4x4 {m00 = scale.x, m11 = scale.y, m22 = scale.z, m33 = 1};

    public Matrix4x4 inverse => Inverse(this);
    public Matrix4x4 transpose => Transpose(this);

    public float this[int row, int column] {
        get => GetColumn(column)[row];
        set {
            Vector4 elements = GetColumn(column);
            elements[row] = value;
            SetColumn(column, elements);
        }
    }

    /// In the order of storage.
    public float this[int index] {
        get => this[index % 4, index / 4];
        set => this[index % 4, index / 4] = value;
    }

    public Vector4 GetColumn(int column)
    {
        switch (column) {
        case 0: return new Vector4(m00, m10, m20, m30);
        case 1: return new Vector4(m01, m11, m21, m31);
        case 2: return new Vector4(m02, m12, m22, m32);
        case 3: return new Vector4(m03, m13, m23, m33);
        default: throw new IndexOutOfRangeException();
        }
    }

    public void SetColumn(int column, Vector4 v)
    {
        switch (column) {
        case 0: m00 = v.x; m10 = v.y; m20 = v.z; m30 = v.w; break;
        case 1: m01 = v.x; m11 = v.y; m21 = v.z; m31 = v.w; break;
        case 2: m02 = v.x; m12 = v.y; m22 = v.z; m32 = v.w; break;
        case 3: m03 = v.x; m13 = v.y; m23 = v.z; m33 = v.w; break;
        default: throw new IndexOutOfRangeException();
        }
    }

    public Vector4 GetRow(int row) => new Vector4(this[row, 0], this[row, 1], this[row, 2], this[row, 3]);

    public void SetRow(int row, Vector4 v)
    {
        for (int column = 0; column < 4; ++column)
            this[row, column] = v[column];
    }

    /// Ignores the translation.
    public Vector3 MultiplyVector(Vector3 v) => this * new Vector4(v.x, v.y, v.z, 0);
    /// Ignores the bottom row.
    public Vector3 MultiplyPoint3x4(Vector3 p) => this * new Vector4(p.x, p.y, p.z, 1);

    /// With the projective divide.
    public Vector3 MultiplyPoint(Vector3 p)
    {
        Vector4 projected = this * new Vector4(p.x, p.y, p.z, 1);
        return projected / projected.w;
    }

    public static Vector4 operator *(Matrix4x4 m, Vector4 v) =>
        new Vector4(m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                    m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                    m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                    m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w);

    /// The transformation `b` followed by `a`.
    public static Matrix4x4 operator *(Matrix4x4 a, Matrix4x4 b)
    {
        for (int column = 0; column < 4; ++column)
            b.SetColumn(column, a * b.GetColumn(column));
        return b;
    }

    /// Forgives rounding, which `Equals` does not.
    public static bool operator ==(Matrix4x4 a, Matrix4x4 b) =>
        a.GetColumn(0) == b.GetColumn(0) && a.GetColumn(1) == b.GetColumn(1) &&
        a.GetColumn(2) == b.GetColumn(2) && a.GetColumn(3) == b.GetColumn(3);
    public static bool operator !=(Matrix4x4 a, Matrix4x4 b) => !(a == b);

    public override bool Equals(object other) =>
        other is Matrix4x4 that && GetColumn(0).Equals(that.GetColumn(0)) && GetColumn(1).Equals(that.GetColumn(1)) &&
        GetColumn(2).Equals(that.GetColumn(2)) && GetColumn(3).Equals(that.GetColumn(3));
    public override int GetHashCode() => Mathf.Hash(Mathf.Hash(m00, m11, m22), GetColumn(3).GetHashCode());
    public override string ToString() => FormatRow(0) + FormatRow(1) + FormatRow(2) + FormatRow(3);

    string FormatRow(int row) =>
        Mathf.Format("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n", this[row, 0], this[row, 1], this[row, 2], this[row, 3]);
}

} // namespace VornaEngine
