using System;
using System.Collections.Generic;
using System.Linq;
using VornaEngine;

/// A check that does not hold throws, which ends the case. The expected value comes first.
public static class Assert {
    public class Failure : Exception {
        public Failure(string message) : base(message) {}
    }

    const float Tolerance = 0.0001f;

    public static void That(bool condition, string problem = "The condition does not hold")
    {
        if (!condition)
            throw new Failure(problem);
    }

    public static void Equal<T>(T expected, T actual) => Compare(Equals(expected, actual), expected, actual);

    public static void Sequence<T>(IEnumerable<T> expected, IEnumerable<T> actual) =>
        Compare(expected.SequenceEqual(actual), string.Join(", ", expected), string.Join(", ", actual));

    public static void Near(float expected, float actual, float tolerance = Tolerance) =>
        Compare(Math.Abs(expected - actual) <= tolerance, expected, actual);

    public static void Near(Vector2 expected, Vector2 actual, float tolerance = Tolerance) =>
        Near((Vector3)expected, (Vector3)actual, tolerance);

    public static void Near(Vector3 expected, Vector3 actual, float tolerance = Tolerance) =>
        Near((Vector4)expected, (Vector4)actual, tolerance);

    public static void Near(Color expected, Color actual, float tolerance = Tolerance) =>
        Near((Vector4)expected, (Vector4)actual, tolerance);

    public static void Near(Vector4 expected, Vector4 actual, float tolerance = Tolerance) =>
        Compare(Enumerable.Range(0, 4).All(i => Math.Abs(expected[i] - actual[i]) <= tolerance),
                InFull(expected), InFull(actual));

    /// The same rotation, whichever its sign.
    public static void Near(Quaternion expected, Quaternion actual, float tolerance = Tolerance) =>
        Near(ToVector(expected), ToVector(actual) * Mathf.Sign(Quaternion.Dot(expected, actual)), tolerance);

    /// Exactly that class, and with exactly that message if one is given.
    public static void Throws<T>(Action action, string message = null) where T : Exception
    {
        try {
            action();
        } catch (Exception thrown) when (thrown.GetType() == typeof(T)) {
            Equal(message ?? thrown.Message, thrown.Message);
            return;
        }
        throw new Failure($"No {typeof(T).Name} was thrown");
    }

    static void Compare(bool matches, object expected, object actual) =>
        That(matches, $"Expected {expected ?? "null"}, but got {actual ?? "null"}");

    static Vector4 ToVector(Quaternion q) => new Vector4(q.x, q.y, q.z, q.w);
    static string InFull(Vector4 v) => $"({v.x}, {v.y}, {v.z}, {v.w})";
}
