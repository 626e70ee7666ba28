namespace VornaEngine {

/// A mode of the display.
public partial struct Resolution {
    public int width, height, refreshRate;
}

} // namespace VornaEngine
