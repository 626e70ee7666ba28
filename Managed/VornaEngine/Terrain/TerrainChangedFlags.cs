using System;

namespace VornaEngine {

/// What changed in a TerrainData, as its users hear in "OnTerrainChanged".
[Flags]
public enum TerrainChangedFlags {
    HeightmapChanged = 1,
    PrototypesChanged = 2,
    TreesOrDetailsChanged = 4,
    SplatPrototypesChanged = 8,
    AlphamapsChanged = 16,
    DelayedHeightmapChanged = 32,
    Reloaded = 64,
    WillBeDestroyed = 128,
}

/// How a terrain is lit, which picks the family of its splat shaders.
public enum TerrainLighting {
    Vertex = 0,
    Lightmap = 1,
    Pixel = 2,
}

} // namespace VornaEngine
