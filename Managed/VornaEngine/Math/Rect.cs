namespace VornaEngine {

/// A rectangle, by a corner and its size.
public partial struct Rect {
    public float x, y, width, height;
}

} // namespace VornaEngine
