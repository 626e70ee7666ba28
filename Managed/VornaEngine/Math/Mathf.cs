using System;
using System.Globalization;

namespace VornaEngine {

/// Functions of floats. Angles are radians, except where a name speaks of an angle: those are degrees.
public static partial class Mathf {
    public const float PI = (float)Math.PI;
    public const float Infinity = float.PositiveInfinity;
    public const float NegativeInfinity = float.NegativeInfinity;
    public const float Epsilon = float.Epsilon;
    public const float Deg2Rad = PI / 180;
    public const float Rad2Deg = 180 / PI;

    /// A vector no longer than this has no direction.
    internal const float kTinyLength = 0.00001f;
    /// How far apart, as a share of the larger, two floats may be and differ only by rounding.
    const float kRoundingShare = 0.000001f;

    public static float Sin(float f) => (float)Math.Sin(f);
    public static float Cos(float f) => (float)Math.Cos(f);
    public static float Tan(float f) => (float)Math.Tan(f);
    public static float Asin(float f) => (float)Math.Asin(f);
    public static float Acos(float f) => (float)Math.Acos(f);
    public static float Atan(float f) => (float)Math.Atan(f);
    public static float Atan2(float y, float x) => (float)Math.Atan2(y, x);

    public static float Sqrt(float f) => (float)Math.Sqrt(f);
    public static float Pow(float f, float power) => (float)Math.Pow(f, power);
    public static float Exp(float power) => (float)Math.Exp(power);
    public static float Log(float f) => (float)Math.Log(f);
    public static float Log(float f, float newBase) => (float)Math.Log(f, newBase);
    public static float Log10(float f) => (float)Math.Log10(f);

    public static float Floor(float f) => (float)Math.Floor(f);
    public static float Ceil(float f) => (float)Math.Ceiling(f);
    /// Halves go to the even neighbour.
    public static float Round(float f) => (float)Math.Round(f);
    public static int FloorToInt(float f) => (int)Math.Floor(f);
    public static int CeilToInt(float f) => (int)Math.Ceiling(f);
    public static int RoundToInt(float f) => (int)Math.Round(f);

    public static float Abs(float f) => Math.Abs(f);
    public static int Abs(int value) => Math.Abs(value);
    /// Zero counts as positive.
    public static float Sign(float f) => f >= 0 ? 1 : -1;
    public static float Min(float a, float b) => a < b ? a : b;
    public static int Min(int a, int b) => a < b ? a : b;
    public static float Max(float a, float b) => a > b ? a : b;
    public static int Max(int a, int b) => a > b ? a : b;
    public static float Clamp(float value, float min, float max) => value < min ? min : value > max ? max : value;
    public static int Clamp(int value, int min, int max) => value < min ? min : value > max ? max : value;
    public static float Clamp01(float value) => Clamp(value, 0f, 1f);

    /// Whether the two differ only by rounding.
    public static bool Approximately(float a, float b) =>
        a == b || Abs(a - b) < kRoundingShare * Max(1, Max(Abs(a), Abs(b)));

    // Every interpolation keeps t within 0..1.
    public static float Lerp(float from, float to, float t) => from + (to - from) * Clamp01(t);
    public static float LerpAngle(float from, float to, float t) => from + DeltaAngle(from, to) * Clamp01(t);
    public static float InverseLerp(float from, float to, float value) =>
        from == to ? 0 : Clamp01((value - from) / (to - from));

    public static float SmoothStep(float from, float to, float t)
    {
        t = Clamp01(t);
        return Lerp(from, to, t * t * (3 - 2 * t));
    }

    /// Wraps t into 0..length.
    public static float Repeat(float t, float length) => t - Floor(t / length) * length;
    /// Runs from 0 to length and back as t grows.
    public static float PingPong(float t, float length) => length - Abs(Repeat(t, 2 * length) - length);
    /// The shorter way round, within -180..180.
    public static float DeltaAngle(float from, float to) => 180 - Repeat(180 - (to - from), 360);

    /// For `ToString`: the same text in every locale.
    internal static string Format(string format, params object[] values) =>
        string.Format(CultureInfo.InvariantCulture, format, values);

    internal static int Hash(int first, int second) => first * 31 + second;
    internal static int Hash(float a, float b, float c = 0, float d = 0) =>
        Hash(Hash(a.GetHashCode(), b.GetHashCode()), Hash(c.GetHashCode(), d.GetHashCode()));
}

} // namespace VornaEngine
