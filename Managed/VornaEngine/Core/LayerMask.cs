namespace VornaEngine {

/// A set of layers, one bit for each.
public partial struct LayerMask {
    int m_Mask;

    public static implicit operator int(LayerMask mask) => mask.m_Mask;
    public static implicit operator LayerMask(int bits) => new LayerMask { m_Mask = bits };
}

} // namespace VornaEngine
