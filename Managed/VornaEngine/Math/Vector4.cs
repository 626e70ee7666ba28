namespace VornaEngine {

/// Four numbers.
public partial struct Vector4 {
    public float x, y, z, w;
}

} // namespace VornaEngine
