namespace VornaEngine {

/// Collides with the heights of its TerrainData.
public sealed partial class TerrainCollider : Collider {}

} // namespace VornaEngine
