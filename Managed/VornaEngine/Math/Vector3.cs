namespace VornaEngine {

/// A point or direction in space.
public partial struct Vector3 {
    public float x, y, z;
}

} // namespace VornaEngine
