namespace VornaEngine {

/// Red, green, blue and alpha, from 0 to 1.
public partial struct Color {
    public float r, g, b, a;
}

} // namespace VornaEngine
