#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vorna {

class TerrainData;
class Texture2D;
enum class LoadMode : uint32_t;

/// One ground texture of a terrain, tiled across it.
struct SplatPrototype {
    static constexpr const char* kTypeName = "SplatPrototype";

    template <class Visitor> void Transfer(Visitor& transfer);

    PPtr<Texture2D> texture;
    Vector2f tileSize{15.0f, 15.0f}; ///< World size of one repeat along x and z.
};

/// The painted ground of a terrain: its splat textures, the alphamaps that weigh them per point (four layers to a
/// texture, in red, green, blue and alpha) and the base map, one texture that pre-blends every splat for distant
/// ground.
///
/// Lives inside its `TerrainData`. The alphamap textures are assets of their own; the base map is owned and made on its
/// first computation. Missing textures are logged and stand in as white pixels or zero weights: nothing here fails.
/// Main thread, except `RecalculateBaseMap` without upload, which the loader thread may run.
class SplatDatabase {
public:
    static constexpr const char* kTypeName = "SplatDatabase";
    static constexpr int32_t kMinResolution = 16;
    static constexpr int32_t kMaxResolution = 2048;
    static constexpr int32_t kLayersPerAlphamap = 4;
    /// The most splats that the splat passes can draw; stored data may keep no more.
    static constexpr int32_t kMaxStoredSplats = 128;

    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    template <class Visitor> void Transfer(Visitor& transfer);

    /// Takes the resolutions, clamped as the setters clamp, without touching a texture; marks the base map dirty.
    void Init(int32_t alphamapResolution, int32_t baseMapResolution);
    /// Right after reading, on any thread: clamps the stored resolutions and cuts a splat list longer than can be
    /// drawn, with a log line, so that stored counts never decide how many alphamap textures are made.
    void CheckLoadedData();
    /// Clamps the stored resolutions. Unless the data was read on the loader thread, it also makes every missing
    /// alphamap texture anew (painted with splat 0 at index 0) and marks the base map dirty.
    void AwakeFromLoad(LoadMode mode);

    // Splats.
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    /// Adds or destroys alphamap textures to match, recomputes the base map and tells the users.
    void SetSplatPrototypes(std::vector<SplatPrototype> splats);
    int32_t GetDepth() const { return static_cast<int32_t>(m_Splats.size()); }

    // Alphamaps. Weights are 0..1, laid out [height][width][layers] with one layer per splat.
    int32_t GetAlphamapResolution() const { return m_AlphamapResolution; }
    /// Clamped to 16..2048. Resets every weight to splat 0.
    void SetAlphamapResolution(int32_t resolution);
    /// `out` holds width x height x layers floats.
    void GetAlphamaps(int32_t x, int32_t y, int32_t width, int32_t height, std::span<float> out) const;
    /// `in` holds width x height x layers floats. Marks the base map dirty but does not recompute it.
    void SetAlphamaps(int32_t x, int32_t y, int32_t width, int32_t height, std::span<const float> in);
    /// Null for an index outside the list.
    Texture2D* GetAlphamapTexture(int32_t index) const;
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    int32_t GetAlphaTextureCount() const { return static_cast<int32_t>(m_AlphaTextures.size()); }

    // The base map.
    int32_t GetBaseMapResolution() const { return m_BaseMapResolution; }
    /// Clamped to 16..2048; recomputes the base map.
    void SetBaseMapResolution(int32_t resolution);
    /// Null before the first computation.
    Texture2D* GetBaseMap() const;
    /// Without upload it touches only the splat textures (through the thread-safe lookup) and its own texture, which
    /// then has no instance id until `UploadBaseMap`.
    void RecalculateBaseMap(bool upload);
    /// True when it recomputed.
    bool RecalculateBaseMapIfDirty();
    void SetBaseMapDirty() { m_BaseMapDirty = true; }
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }
    /// Registers the base map if it has no instance id yet, and uploads it as it stands.
    void UploadBaseMap();

private:
    /// Named for its place in the list.
    Texture2D* CreateAlphaTexture(const ColorRGBA& color, int32_t index) const;
    /// Stored values are taken as they are read; everything sized by them is sized within bounds.
    void ClampStoredResolutions();
    /// One weight byte per splat for each alphamap pixel.
    std::vector<uint8_t> GetAlphamapBytes() const;
    void PrepareBaseMapTexture();

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    /// Owned. Once uploaded it is registered, and found by its id, so that a base map destroyed elsewhere (as at
    /// the end of a game, in any order) is never used or destroyed again.
    mutable Texture2D* m_BaseMap = nullptr;
    mutable int32_t m_BaseMapID = 0;
    TerrainData* m_Owner;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};

} // namespace Vorna
