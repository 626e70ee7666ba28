namespace VornaEngine {

/// A set of layers, one bit for each.
public partial struct LayerMask {
    int m_Mask;
}

} // namespace VornaEngine
