/*
 * Makes textures, cubemaps, bump maps and materials out of functions and numbers, and stores them
 * in a data file. Painters run once for each texel through `Paint`; `Noise`, built from `Dice`,
 * gives them patterns that tile. Materials are stored first and then written field by field in
 * their stored form, not through the live object. The stored objects belong to the data file, and
 * stay usable after the live ones are destroyed.
 */
#include "Samples/Data/Assets.h"

#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna::Sample {
namespace {

// `SmoothStep` blends the values at a cell's corners, and the corners wrap at the period: with 4
// cells, x = 3.5 lies between columns 3 and 0, so opposite edges meet.
float ValueNoise(float x, float y, int32_t period)
{
    const int32_t column = FloorfToInt(x), row = FloorfToInt(y);
    const auto along = [&](int32_t line) {
        line %= period;
        return SmoothStep(Dice(column % period, line), Dice((column + 1) % period, line), x - column);
    };
    return SmoothStep(along(row), along(row + 1), y - row);
}

void Paint(Texture2D& texture, int32_t image, const std::function<ColorRGBA(Vector2f)>& paint)
{
    const int32_t side = texture.GetDataWidth();
    std::vector<ColorRGBA> colors(side * side);
    for (int32_t i = 0; ColorRGBA & color : colors) {
        // Samples at texel centres: for side 4, texel 6 is column 2 of row 1, at (0.625, 0.375).
        color = paint({(i % side + 0.5f) / side, (i / side + 0.5f) / side});
        ++i;
    }
    texture.SetPixels({0, 0, side, side}, colors, 0, image);
}

/// It is not reset, for which it would need a device.
StoredObject& AddBlankMaterial(DataFile& file)
{
    Material* material = CreateObject<Material>();
    StoredObject& stored = file.Add(*material);
    DestroyObject(material);
    return stored;
}

} // namespace

float Dice(int32_t x, int32_t y)
{
    // Without the added ones, cell (0, 0) would hash to 0. The products wrap in unsigned
    // arithmetic, and the top 16 bits give the result.
    uint32_t bits = (x + 1) * 0x9e3779b1u ^ (y + 1) * 0x85ebca77u;
    bits = (bits ^ bits >> 15) * 0xc2b2ae3du;
    bits = (bits ^ bits >> 13) * 0x27d4eb2fu;
    return (bits >> 16) / 65535.0f;
}

float Noise(Vector2f place, int32_t frequency, int32_t octaves)
{
    const float x = Repeat(place.x, 1), y = Repeat(place.y, 1);
    float noise = 0.5f;
    // The frequency stays whole as it doubles, so each octave still repeats with the unit. Four
    // octaves stray from 0.5 by at most 0.46875.
    for (float weight = 0.5f; octaves > 0; --octaves, frequency *= 2, weight /= 2)
        noise += weight * (ValueNoise(x * frequency, y * frequency, frequency) - 0.5f);
    return noise;
}

StoredObject& AddTexture(DataFile& file, int32_t side, const std::function<ColorRGBA(Vector2f)>& paint)
{
    return file.Add<Texture2D>([&](Texture2D& texture) {
        texture.InitTexture(side, side, TextureFormat::ARGB32, TextureInitFlags::MipMaps);
        Paint(texture, 0, paint);
        // The smaller levels are made from the painted one, so this has to follow `Paint`.
        texture.RebuildMipMaps();
        texture.SetFilterMode(TextureFilterMode::Trilinear);
    });
}

Texture2D& AddTextureObject(DataFile& file, int32_t side, const std::function<ColorRGBA(Vector2f)>& paint)
{
    Texture2D& texture = *CreateObject<Texture2D>();
    texture.Reset();
    texture.InitTexture(side, side, TextureFormat::ARGB32, TextureInitFlags::MipMaps);
    Paint(texture, 0, paint);
    texture.RebuildMipMaps();
    texture.SetFilterMode(TextureFilterMode::Trilinear);
    file.Add(texture);
    return texture;
}

StoredObject& AddCubemap(DataFile& file, int32_t side, const std::function<ColorRGBA(Vector3f)>& paint)
{
    constexpr int32_t kFaceCount = 6;
    return file.Add<Cubemap>([&](Cubemap& cubemap) {
        cubemap.InitTexture(side, side, TextureFormat::RGB24, TextureInitFlags::None, kFaceCount);
        for (int32_t face = 0; face < kFaceCount; ++face) {
            Paint(cubemap, face, [&](Vector2f uv) {
                const float s = 2 * uv.x - 1, t = 2 * uv.y - 1;
                // Indexed in the order +X, -X, +Y, -Y, +Z, -Z; the middle of face 0, where s and t
                // are 0, looks along (1, 0, 0).
                const Vector3f onFace[] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
                return paint(Normalize(onFace[face]));
            });
        }
    });
}

StoredObject& AddBumpMap(DataFile& file, int32_t side, const std::function<float(Vector2f)>& getHeight)
{
    return AddTexture(file, side, [&](Vector2f uv) {
        // The slope comes from the next texel on each axis. Flat ground gives (0, 0, 1), stored as
        // (0.5, 0.5, 1). At the far edges this asks for heights just past 1, so a map tiles only
        // if its heights repeat.
        const float texel = 1.0f / side, here = getHeight(uv);
        const Vector3f normal =
            Normalize({here - getHeight({uv.x + texel, uv.y}), here - getHeight({uv.x, uv.y + texel}), texel});
        return ColorRGBA(Vector4f((normal + Vector3f::kOne) / 2, 1));
    });
}

StoredMaterial::StoredMaterial(DataFile& file, const StoredReference& shader) : m_Stored(AddBlankMaterial(file))
{
    m_Stored.Set("m_Shader", shader);
}

StoredMaterial::StoredMaterial(DataFile& file, const std::string& shader)
    : StoredMaterial(file, BuiltinReference(ClassID::Shader, shader + ".shader"))
{
}

StoredMaterial::StoredMaterial(DataFile& file, Material& material, const std::string& shader)
    : m_Stored(file.Add(material))
{
    m_Stored.Set("m_Shader", BuiltinReference(ClassID::Shader, shader + ".shader"));
}

Field& StoredMaterial::AddProperty(const std::string& table, std::string_view name)
{
    // Appends without a search, so setting a name twice stores two entries.
    return m_Stored["m_SavedProperties." + table].Append().Set("first.name", name);
}

StoredMaterial& StoredMaterial::Set(std::string_view property, float value)
{
    AddProperty("m_Floats", property).Set("second", value);
    return *this;
}

StoredMaterial& StoredMaterial::Set(std::string_view property, const ColorRGBA& color)
{
    AddProperty("m_Colors", property).Set("second", color);
    return *this;
}

StoredMaterial& StoredMaterial::Set(std::string_view property, const StoredReference& texture, float tiling)
{
    AddProperty("m_TexEnvs", property).Set("second.m_Texture", texture).Set("second.m_Scale", Vector2f(tiling, tiling));
    return *this;
}

StoredObject& Show(const StoredGameObject& object, const StoredReference& mesh, const StoredReference& material)
{
    object.AddComponent(ClassID::MeshFilter).Set("m_Mesh", mesh);
    StoredObject& renderer = object.AddComponent(ClassID::MeshRenderer);
    renderer["m_Materials"].Append(material);
    return renderer;
}

} // namespace Vorna::Sample
