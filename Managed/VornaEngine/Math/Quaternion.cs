namespace VornaEngine {

/// A rotation.
public partial struct Quaternion {
    public float x, y, z, w;
}

} // namespace VornaEngine
