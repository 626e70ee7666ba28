/*
 * Holds a terrain's splat layers, packs their weights into alphamap textures of up to four layers
 * each, and bakes both into one base map texture. Weights go in and out as floats interleaved per
 * pixel, while the bake reads them as bytes. Changes to prototypes or resolutions rebuild the base
 * map at once; painted weights and loading only set a dirty flag, which RecalculateBaseMapIfDirty
 * acts on. Baking and uploading are separate steps, so the pixels can be made before the texture
 * has an instance id.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Terrain/BaseMap.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr HideFlags kOwnedTextureFlags = HideFlags::HideAndDontSave;
// Each channel is one layer's weight, so the alpha of 0 is the fourth layer's weight and not an
// opacity.
constexpr ColorRGBA kFirstAlphamapColor{1, 0, 0, 0};
constexpr ColorRGBA kOtherAlphamapColor{0, 0, 0, 0};

/// A new terrain is fully covered by splat 0.
const ColorRGBA& InitialAlphamapColor(size_t index)
{
    // Only the first alphamap starts with a weight, in red, so the weights of every new pixel add
    // up to one however many alphamaps there are.
    return index == 0 ? kFirstAlphamapColor : kOtherAlphamapColor;
}

int32_t ClampResolution(int32_t resolution)
{
    return std::clamp(resolution, SplatDatabase::kMinResolution, SplatDatabase::kMaxResolution);
}

// Rounds up: 5 splats give (5 + 3) / 4 = 2 alphamaps, and 0 splats give none.
int32_t AlphamapsNeeded(size_t splatCount)
{
    return static_cast<int32_t>((splatCount + SplatDatabase::kLayersPerAlphamap - 1) /
                                SplatDatabase::kLayersPerAlphamap);
}

/// The layers of `splatCount` that alphamap `index` holds.
int32_t ChannelsOf(int32_t index, int32_t splatCount)
{
    // The last alphamap may be partly used: with 6 splats, alphamap 1 holds min(4, 6 - 4) = 2. The
    // index must be below AlphamapsNeeded, or the result is zero or negative.
    return std::min(SplatDatabase::kLayersPerAlphamap, splatCount - index * SplatDatabase::kLayersPerAlphamap);
}

/// Whether a buffer of `size` floats holds a rectangle of weights; the script bindings check this before calling.
bool FitsRectangle(int32_t width, int32_t height, int32_t layers, size_t size)
{
    // The signs are tested before the cast, since a negative side would turn into a huge size_t.
    // An empty rectangle fits any buffer.
    if (width >= 0 && height >= 0 && size_t(width) * height * layers <= size)
        return true;
    LogError("Alphamap rectangle does not fit its buffer");
    return false;
}

void LogMissingAlphamap(int32_t index)
{
    LogError(FormatString("splatdatabase alphamap %d is null", index));
}

/// Every pixel of mip 0 takes the colour, stored in ARGB32 byte order.
bool FillWithColor(Texture2D& texture, const ColorRGBA& color)
{
    const ImageReference image = texture.GetImageReference();
    // Without pixel data nothing is written, and the false result keeps the callers from applying
    // the texture.
    if (!image.HasData()) {
        LogError("Unable to retrieve image reference", &texture);
        return false;
    }
    const ColorRGBA32 bytes(color);
    const uint8_t argb[] = {bytes.a, bytes.r, bytes.g, bytes.b};
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        // Rows are fetched one by one, so padding between them does not matter. The step of 4
        // bytes requires a 32-bit format, which both callers set through Resize first.
        uint8_t* pixel = image.GetRow(y);
        for (int32_t x = 0; x < image.GetWidth(); ++x, pixel += 4)
            std::copy(std::begin(argb), std::end(argb), pixel);
    }
    return true;
}

void ResetAlphaTexture(Texture2D& texture, int32_t resolution, const ColorRGBA& color)
{
    // The resize comes first because the fill takes its bounds from the texture's image.
    texture.Resize(resolution, resolution, TextureFormat::ARGB32, true);
    if (FillWithColor(texture, color))
        texture.Apply();
}

// Looks the object up by instance id through the thread-safe call instead of PPtr's own access;
// the base map bake reaches its textures this way.
Texture2D* ResolveThreadSafe(PPtr<Texture2D> texture)
{
    return dynamic_pptr_cast<Texture2D*>(InstanceIDToObjectThreadSafe(texture.GetInstanceID()));
}

/// The splat's texture at the level that suits the base map, or a white pixel when it is missing.
SplatSampler SampleSplat(const SplatPrototype& splat, int32_t index, const Vector3f& terrainSize,
                         int32_t baseMapResolution, const TerrainData* owner)
{
    const Texture2D* texture = ResolveThreadSafe(splat.texture);
    if (!texture) {
        LogError(FormatString("Terrain splat %d is null.", index));
        return MakeWhiteSampler();
    }
    // The quotient is how often the splat repeats across the terrain: a size of 1000 with a tile
    // of 10 gives 100. The tile's y runs along the terrain's z.
    const SplatTiling tiling{terrainSize.x / splat.tileSize.x, terrainSize.z / splat.tileSize.y, baseMapResolution};
    const int32_t width = texture->GetDataWidth();
    const int32_t height = texture->GetDataHeight();
    const int32_t level = ChooseSplatMipLevel(width, height, tiling, texture->CountMipmaps());
    const int32_t minimumSide = GetTextureFormatBlockSize(texture->GetTextureFormat());
    // A level of a block-compressed format is never smaller than one block. With a block side of
    // 4, a 64 texel side at level 5 shifts down to 2, and the buffer still needs 4.
    const int32_t levelWidth = std::max(width >> level, minimumSide);
    const int32_t levelHeight = std::max(height >> level, minimumSide);
    std::vector<uint32_t> texels(size_t(levelWidth) * levelHeight);
    if (!texture->ExtractMipLevelRGBA32(level, texels.data())) {
        // An unreadable texture still yields a sampler of the right size, with all texels zero, so
        // the later layers keep their places in the blend.
        std::ranges::fill(texels, 0);
        LogError("Failed to get pixels of splat texture", owner);
    }
    return MakeSplatSampler(std::move(texels), levelWidth, levelHeight, tiling);
}

/// Mip 0 of an alphamap texture as RGBA32 words, resampled to `resolution` square when it has another size.
void ExtractAlphamap(const Texture2D& texture, int32_t resolution, std::vector<uint32_t>& pixels)
{
    const int32_t width = texture.GetDataWidth();
    const int32_t height = texture.GetDataHeight();
    const int32_t minimumSide = GetTextureFormatBlockSize(texture.GetTextureFormat());
    std::vector<uint32_t> own(size_t(std::max(width, minimumSide)) * std::max(height, minimumSide));
    // Zeroed before the early return, so a failed read leaves zero weights and not those of the
    // alphamap extracted before into the same vector.
    pixels.assign(size_t(resolution) * resolution, 0);
    if (width <= 0 || height <= 0 || !texture.ExtractMipLevelRGBA32(0, own.data()))
        return;
    // Rows in the extracted data are at least one block wide, so indexing by the plain width would
    // skew textures narrower than a block.
    const size_t ownRowWidth = std::max(width, minimumSide);
    for (int32_t y = 0; y < resolution; ++y) {
        // Picks the nearest lower source row. From 256 to 512, row 511 reads 511 * 256 / 512 =
        // 255, so the index stays below the height. The size_t cast keeps the product from
        // overflowing.
        const size_t fromY = size_t(y) * height / resolution;
        for (int32_t x = 0; x < resolution; ++x)
            pixels[size_t(y) * resolution + x] = own[fromY * ownRowWidth + size_t(x) * width / resolution];
    }
}

} // namespace

template <class Visitor> void SplatPrototype::Transfer(Visitor& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(tileSize, "tileSize");
}

// The base map itself is not stored; it can be rebuilt from these four fields.
template <class Visitor> void SplatDatabase::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}

// The template bodies live in this source file, so the visitor versions used elsewhere have to be
// instantiated here.
VORNA_INSTANTIATE_TRANSFER(SplatPrototype);
VORNA_INSTANTIATE_TRANSFER(SplatDatabase);

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Owner(owner) {}

SplatDatabase::~SplatDatabase()
{
    DestroyObject(GetBaseMap());
}

Texture2D* SplatDatabase::GetBaseMap() const
{
    // An id of 0 means the base map was never uploaded and cannot be looked up, so the pointer is
    // trusted as it is. With an id, a failed lookup shows the texture was destroyed elsewhere, and
    // the stale pointer is dropped without being dereferenced.
    if (m_BaseMapID != 0 && FindObject(m_BaseMapID) != m_BaseMap) {
        m_BaseMap = nullptr;
        m_BaseMapID = 0;
    }
    return m_BaseMap;
}

void SplatDatabase::Init(int32_t alphamapResolution, int32_t baseMapResolution)
{
    // Clamped as the setters clamp: the alphamap bytes and the base map are sized by these.
    m_AlphamapResolution = ClampResolution(alphamapResolution);
    m_BaseMapResolution = ClampResolution(baseMapResolution);
    m_BaseMapDirty = true;
}

// Loading writes the fields directly and bypasses the setters, so this has to run before anything
// is sized by them.
void SplatDatabase::ClampStoredResolutions()
{
    m_AlphamapResolution = ClampResolution(m_AlphamapResolution);
    m_BaseMapResolution = ClampResolution(m_BaseMapResolution);
}

// Ties the storage limit to the number of layers the material passes can draw; changing one
// constant alone stops the build.
static_assert(SplatDatabase::kMaxStoredSplats == SplatMaterials::kMaxPasses * SplatDatabase::kLayersPerAlphamap);

void SplatDatabase::CheckLoadedData()
{
    ClampStoredResolutions();
    if (m_Splats.size() > size_t(kMaxStoredSplats)) {
        LogError(FormatString("Terrain data stores %d splats; only the first %d are kept",
                              static_cast<int32_t>(m_Splats.size()), kMaxStoredSplats));
        // The first splats are kept, so the remaining ones still match their alphamap channels.
        m_Splats.resize(kMaxStoredSplats);
    }
}

void SplatDatabase::AwakeFromLoad(LoadMode mode)
{
    ClampStoredResolutions();
    // A threaded load stops after the clamp: the alphamaps are not filled in and the dirty flag is
    // not set here.
    if (HasAny(mode, LoadMode::Threaded))
        return;
    const size_t needed = AlphamapsNeeded(m_Splats.size());
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    // Replaces missing textures as well as absent entries. With 9 splats and 2 stored textures,
    // the list grows to 3 and the new one starts at zero weight.
    for (size_t index = 0; index < needed; ++index) {
        if (!m_AlphaTextures[index].IsValid())
            m_AlphaTextures[index] = CreateAlphaTexture(InitialAlphamapColor(index), static_cast<int32_t>(index));
    }
    m_BaseMapDirty = true;
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBA& color, int32_t index) const
{
    auto* texture = CreateObject<Texture2D>();
    texture->Reset();
    texture->Resize(m_AlphamapResolution, m_AlphamapResolution, TextureFormat::ARGB32, true);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    if (FillWithColor(*texture, color))
        texture->Apply();
    texture->SetName(FormatString("SplatAlpha %d", index));
    return texture;
}

void SplatDatabase::SetSplatPrototypes(std::vector<SplatPrototype> splats)
{
    // The alphamaps are brought to the new count before the splats are replaced, and the bake
    // comes last because it reads both. Existing textures keep their painted weights, and an
    // alphamap added after the first starts at zero, so it leaves the look unchanged.
    const size_t needed = AlphamapsNeeded(splats.size());
    while (m_AlphaTextures.size() < needed) {
        const size_t index = m_AlphaTextures.size();
        m_AlphaTextures.emplace_back(CreateAlphaTexture(InitialAlphamapColor(index), static_cast<int32_t>(index)));
    }
    // Surplus textures are destroyed before the resize drops the references to them.
    for (size_t index = needed; index < m_AlphaTextures.size(); ++index)
        DestroyObject(m_AlphaTextures[index].Get());
    m_AlphaTextures.resize(needed);

    m_Splats = std::move(splats);
    RecalculateBaseMap(true);
    m_Owner->SetDirty();
    m_Owner->UpdateUsers(TerrainChangedFlags::SplatPrototypesChanged);
}

// Discards painted weights: every alphamap is resized and refilled with its starting colour, so
// the terrain is covered by splat 0 again.
void SplatDatabase::SetAlphamapResolution(int32_t resolution)
{
    m_AlphamapResolution = ClampResolution(resolution);
    for (size_t index = 0; index < m_AlphaTextures.size(); ++index) {
        if (Texture2D* texture = m_AlphaTextures[index])
            ResetAlphaTexture(*texture, m_AlphamapResolution, InitialAlphamapColor(index));
    }
    RecalculateBaseMap(true);
}

void SplatDatabase::SetBaseMapResolution(int32_t resolution)
{
    m_BaseMapResolution = ClampResolution(resolution);
    RecalculateBaseMap(true);
}

Texture2D* SplatDatabase::GetAlphamapTexture(int32_t index) const
{
    // The sign is tested before the cast; an index out of range gives null, which callers must
    // handle.
    return index >= 0 && static_cast<size_t>(index) < m_AlphaTextures.size() ? m_AlphaTextures[index].Get() : nullptr;
}

void SplatDatabase::GetAlphamaps(int32_t x, int32_t y, int32_t width, int32_t height, std::span<float> out) const
{
    const int32_t layers = GetDepth();
    if (!FitsRectangle(width, height, layers, out.size()))
        return;
    const size_t pixelCount = size_t(width) * height;
    std::vector<ColorRGBA> block(pixelCount);
    for (int32_t t = 0; t < AlphamapsNeeded(m_Splats.size()); ++t) {
        const int32_t channels = ChannelsOf(t, layers);
        const Texture2D* texture = GetAlphamapTexture(t);
        if (!texture)
            LogMissingAlphamap(t);
        // A rectangle that the texture refuses reads as zero weights, never as the last texture's.
        if (!texture || !texture->GetPixels({x, y, width, height}, block))
            std::ranges::fill(block, ColorRGBA{0, 0, 0, 0});
        for (size_t p = 0; p < pixelCount; ++p) {
            const float weights[] = {block[p].r, block[p].g, block[p].b, block[p].a};
            // Weights are interleaved by pixel. With 6 layers, pixel 2 starts at 12, and alphamap
            // 1 fills 12 + 4 = 16 and 17. Copying only the used channels keeps the last alphamap
            // from spilling into the next pixel.
            std::copy_n(weights, channels, out.begin() + p * layers + t * kLayersPerAlphamap);
        }
    }
}

void SplatDatabase::SetAlphamaps(int32_t x, int32_t y, int32_t width, int32_t height, std::span<const float> in)
{
    const int32_t layers = GetDepth();
    if (!FitsRectangle(width, height, layers, in.size()))
        return;
    const size_t pixelCount = size_t(width) * height;
    std::vector<ColorRGBA> block(pixelCount);
    for (int32_t t = 0; t < AlphamapsNeeded(m_Splats.size()); ++t) {
        const int32_t channels = ChannelsOf(t, layers);
        for (size_t p = 0; p < pixelCount; ++p) {
            // Zeroed for each pixel, so channels beyond the last layer are stored as 0.
            float weights[kLayersPerAlphamap] = {};
            std::copy_n(in.begin() + p * layers + t * kLayersPerAlphamap, channels, weights);
            block[p] = {weights[0], weights[1], weights[2], weights[3]};
        }
        if (Texture2D* texture = GetAlphamapTexture(t)) {
            texture->SetPixels({x, y, width, height}, block);
            texture->Apply();
        } else {
            LogMissingAlphamap(t);
        }
    }
    // The bake is left to RecalculateBaseMapIfDirty, so several edits in a row cost one rebuild.
    m_BaseMapDirty = true;
    m_Owner->UpdateUsers(TerrainChangedFlags::AlphamapsChanged);
}

// Gives the weights in the same interleaved order as GetAlphamaps, but as bytes and for the whole
// square. A missing alphamap leaves its layers at 0.
std::vector<uint8_t> SplatDatabase::GetAlphamapBytes() const
{
    const int32_t resolution = m_AlphamapResolution;
    const int32_t layers = GetDepth();
    const size_t pixelCount = size_t(resolution) * resolution;
    std::vector<uint8_t> bytes(pixelCount * layers);
    std::vector<uint32_t> pixels;
    for (int32_t t = 0; t < AlphamapsNeeded(m_Splats.size()); ++t) {
        const Texture2D* texture =
            static_cast<size_t>(t) < m_AlphaTextures.size() ? ResolveThreadSafe(m_AlphaTextures[t]) : nullptr;
        if (!texture) {
            LogMissingAlphamap(t);
            continue;
        }
        ExtractAlphamap(*texture, resolution, pixels);
        const int32_t channels = ChannelsOf(t, layers);
        for (size_t p = 0; p < pixelCount; ++p) {
            // Layer k of the alphamap sits in byte k of the word, counted from the lowest: k = 2
            // takes bits 16 to 23.
            for (int32_t k = 0; k < channels; ++k)
                bytes[p * layers + t * kLayersPerAlphamap + k] = static_cast<uint8_t>(pixels[p] >> (8 * k));
        }
    }
    return bytes;
}

void SplatDatabase::PrepareBaseMapTexture()
{
    const int32_t side = m_BaseMapResolution;
    if (!GetBaseMap()) {
        // Made unregistered, so that the loader thread may make it; it gets its id when it is uploaded.
        m_BaseMap = CreateObject<Texture2D>(ObjectCreationMode::CreateUnregistered);
        m_BaseMap->InitTexture(side, side, TextureFormat::RGBA32,
                               TextureInitFlags::MipMaps | TextureInitFlags::KeepDeviceState);
    } else if (m_BaseMap->GetDataWidth() != side || m_BaseMap->GetDataHeight() != side ||
               m_BaseMap->GetTextureFormat() != TextureFormat::RGBA32 || !m_BaseMap->HasMipMap()) {
        // Resizing keeps the same object, so its instance id and references to it stay valid.
        m_BaseMap->Resize(side, side, TextureFormat::RGBA32, true);
    }
}

// With upload false only the pixels are made, and the caller must call UploadBaseMap later: the
// dirty flag is cleared either way, so RecalculateBaseMapIfDirty would not do it.
void SplatDatabase::RecalculateBaseMap(bool upload)
{
    ClampStoredResolutions();
    PrepareBaseMapTexture();
    const int32_t side = m_BaseMapResolution;
    const Vector3f size = m_Owner->GetHeightmap().GetSize();
    std::vector<SplatSampler> samplers;
    samplers.reserve(m_Splats.size());
    // Every splat adds a sampler, even one whose texture is missing, so sampler s belongs to layer
    // s of the alphamap bytes.
    for (size_t s = 0; s < m_Splats.size(); ++s)
        samplers.push_back(SampleSplat(m_Splats[s], static_cast<int32_t>(s), size, side, m_Owner));
    const std::vector<uint8_t> alphamaps = GetAlphamapBytes();

    const ImageReference image = m_BaseMap->GetImageReference();
    // The blend writes side * side words through a raw pointer, so the image must have exactly
    // that size.
    if (image.HasData() && image.GetWidth() == side && image.GetHeight() == side) {
        const std::span<uint32_t> pixels(reinterpret_cast<uint32_t*>(image.GetImageData()), size_t(side) * side);
        BlendBaseMap(samplers, alphamaps, m_AlphamapResolution, side, pixels);
        m_BaseMap->RebuildMipMaps();
    }
    if (upload)
        UploadBaseMap();
    m_BaseMapDirty = false;
}

bool SplatDatabase::RecalculateBaseMapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBaseMap(true);
    return true;
}

void SplatDatabase::UploadBaseMap()
{
    if (!GetBaseMap())
        return;
    // Only the first upload gets here. The id must be assigned before it is recorded, and from
    // then on GetBaseMap can notice that the texture was destroyed.
    if (m_BaseMap->GetInstanceID() == 0) {
        AssignNewInstanceID(*m_BaseMap);
        m_BaseMapID = m_BaseMap->GetInstanceID();
        m_BaseMap->SetHideFlags(kOwnedTextureFlags);
        m_BaseMap->SetWrapMode(TextureWrapMode::Clamp);
    }
    // The mip levels were already rebuilt from the blended pixels in RecalculateBaseMap.
    m_BaseMap->ApplyNoMipMaps();
}

} // namespace Vorna
