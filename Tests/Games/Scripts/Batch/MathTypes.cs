using System;
using VornaEngine;

public class MathTypes : GameTest {
    const float HalfRoot2 = 0.70710678f;

    static readonly Quaternion s_Tilt = Quaternion.Euler(10, 200, 30);
    static readonly Vector3 s_Point = new Vector3(1, -2, 3);

    public void VectorsTurnAlongArcs()
    {
        Assert.Near(new Vector3(1, 1, 0) * HalfRoot2 * 2, Vector3.Slerp(Vector3.right, Vector3.up * 3, 0.5f));
        Assert.Near(Vector3.up, Vector3.Slerp(Vector3.right, Vector3.up, 7));
        Assert.Near(Vector3.left * 1.5f, Vector3.RotateTowards(Vector3.right, Vector3.left * 2, 4, 0.5f));
        Assert.Near(45, Vector3.Angle(Vector3.right * 5, new Vector3(1, 0, 1)));

        Vector3 a = Vector3.right * 2, b = new Vector3(1, 3, 0), c = Vector3.zero;
        Vector3.OrthoNormalize(ref a, ref b, ref c);
        Assert.Sequence(new[] {Vector3.right, Vector3.up, Vector3.forward}, new[] {a, b, c});
    }

    public void EqualityForgivesOnlyRounding()
    {
        Vector3 nearly = s_Point + Vector3.right * 0.000001f;
        Assert.That(s_Point == nearly && !s_Point.Equals(nearly) && s_Point != s_Point * 1.001f);
        Assert.That(Quaternion.AngleAxis(360, Vector3.up) == Quaternion.identity);
        Assert.That(Quaternion.Euler(0, 0.1f, 0) != Quaternion.identity);
        Assert.Equal(Vector3.zero, (Vector3.one * 0.000001f).normalized);
    }

    public void RotationsAgreeInAllTheirForms()
    {
        var quarter = new Quaternion(0, HalfRoot2, 0, HalfRoot2);
        Assert.Near(quarter, Quaternion.Euler(0, 90, 0));
        Assert.Near(quarter, Quaternion.AngleAxis(90, Vector3.up * 4));
        Assert.Near(quarter, Quaternion.AxisAngle(Vector3.up, Mathf.PI / 2));
        Assert.Near(quarter, Quaternion.FromToRotation(Vector3.forward, Vector3.right));
        Assert.Near(quarter, Quaternion.LookRotation(Vector3.right));
        Assert.Near(quarter, Quaternion.Slerp(Quaternion.identity, quarter, 2));
        Assert.Near(quarter, Quaternion.Lerp(quarter, s_Tilt, -1));
        Assert.Near(90, Quaternion.Angle(s_Tilt, s_Tilt * quarter), 0.001f);

        Assert.Near(Quaternion.Euler(0, 200, 0) * Quaternion.Euler(10, 0, 0) * Quaternion.Euler(0, 0, 30), s_Tilt);
        Assert.Near(new Vector3(10, 200, 30), s_Tilt.eulerAngles, 0.001f);
        Assert.Near(new Vector3(0, 90, 0), new Quaternion(0, 3, 0, 3).eulerAngles, 0.001f);
        Assert.Near(s_Point, Quaternion.Inverse(s_Tilt) * (s_Tilt * s_Point));

        s_Tilt.ToAngleAxis(out float angle, out Vector3 axis);
        Assert.Near(s_Tilt, Quaternion.AngleAxis(angle, axis));
        new Quaternion(0, 0, 0, -1).ToAngleAxis(out angle, out axis);
        Assert.Equal(Vector3.right, axis);
    }

    public void LookingNowhereIsLogged()
    {
        Assert.Near(Vector3.up, Quaternion.LookRotation(Vector3.up) * Vector3.forward);
        ExpectLog("Look rotation viewing vector is zero");
        Assert.Equal(Quaternion.identity, Quaternion.LookRotation(Vector3.zero));
    }

    public void MatricesComposeAndInvert()
    {
        var scale = new Vector3(2, 3, 4);
        Matrix4x4 m = Matrix4x4.TRS(Vector3.up, s_Tilt, scale);
        Assert.Near(Vector3.up + s_Tilt * Vector3.Scale(scale, s_Point), m.MultiplyPoint3x4(s_Point));
        Assert.That(m == Matrix4x4.TRS(Vector3.up, s_Tilt, Vector3.one) * Matrix4x4.Scale(scale));
        Assert.That((m * m.inverse).isIdentity && !m.isIdentity);
        Assert.Equal(m.GetRow(1), m.transpose.GetColumn(1));
        Assert.Equal(1f, m[13]);
        Assert.Throws<IndexOutOfRangeException>(() => m[4, 0] = 1);

        m.SetRow(2, Vector4.zero);
        Assert.That(!Matrix4x4.Invert(m, out Matrix4x4 unwritten));
        Assert.Equal(m, m.inverse);

        Assert.Near(Vector3.one, Matrix4x4.Perspective(90, 2, 1, 5).MultiplyPoint(new Vector3(10, 5, -5)));
        Assert.Near(new Vector3(1, -1, 1), Matrix4x4.Ortho(0, 4, 1, 3, 2, 6).MultiplyPoint(new Vector3(4, 1, -6)));
    }

    public void ShapesMeasureAndIntersect()
    {
        var box = new Bounds(Vector3.zero, Vector3.one * 2);
        box.Encapsulate(Vector3.right * 3);
        Assert.Equal(new Bounds(Vector3.right, new Vector3(4, 2, 2)), box);
        Assert.That(box.Contains(box.max) && !box.Contains(Vector3.up * 1.01f));
        Assert.Equal(25f, box.SqrDistance(new Vector3(6, 5, 0)));
        Assert.That(box.IntersectRay(new Ray(Vector3.zero, Vector3.left * 9), out float distance));
        Assert.Equal(-3f, distance);
        Assert.That(!box.IntersectRay(new Ray(Vector3.up * 2, Vector3.up)));

        var floor = new Plane(Vector3.down, new Vector3(0, -1, 1), new Vector3(1, -1, 0));
        Assert.That(floor.Raycast(new Ray(Vector3.up, Vector3.down), out distance) && floor.GetSide(Vector3.zero));
        Assert.Equal(2f, distance);
        Assert.That(!floor.Raycast(new Ray(Vector3.up, Vector3.up), out distance));
        Assert.That(!floor.Raycast(new Ray(Vector3.up, Vector3.right), out distance));

        var rect = new Rect(1, 2, 3, 4) {xMin = 0, yMax = 3};
        Assert.Equal(new Rect(0, 2, 4, 1), rect);
        Assert.That(rect.Contains(new Vector2(0, 2)) && !rect.Contains(new Vector2(4, 2)));
    }

    public void ScalarsWrapAndRound()
    {
        Assert.Sequence(new[] {0, 1, 4, 4, 8, 0}, Array.ConvertAll(new[] {0, 1, 3, 5, 6, -5}, Mathf.ClosestPowerOfTwo));
        Assert.Near(0.69f / 1.483f, Mathf.PerlinNoise(3, -7));
        Assert.Near(2.5f, Mathf.Repeat(-0.5f, 3));
        Assert.Near(2, Mathf.PingPong(4, 3));
        Assert.Near(-20, Mathf.DeltaAngle(10, 350));
        Assert.Near(360, Mathf.LerpAngle(350, 10, 0.5f));
        Assert.Near(0.25f, Mathf.InverseLerp(8, 4, 7));
    }

    public void TextIsTheSameInEveryLocale()
    {
        System.Globalization.CultureInfo.CurrentCulture = new System.Globalization.CultureInfo("de-DE");
        Assert.Equal("(1.0, -2.0, 3.0)", s_Point.ToString());
        Assert.Equal("RGBA(0.500, 0.000, 0.500, 1.000)", Color.Lerp(Color.red, Color.blue, 0.5f).ToString());
    }
}
