namespace VornaEngine {

/// One sequence for all scripts, which the same seed repeats. A range of floats includes both its ends; one of integers
/// excludes the second.
public static partial class Random {
    public static Vector2 insideUnitCircle
    {
        get {
            GetRandomUnitCircle(out Vector2 point);
            return point;
        }
    }
}

} // namespace VornaEngine
