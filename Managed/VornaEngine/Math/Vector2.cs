namespace VornaEngine {

/// A point or direction in the plane.
public partial struct Vector2 {
    public float x, y;
}

} // namespace VornaEngine
