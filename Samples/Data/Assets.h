#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
class Material;
class Texture2D;
} // namespace Vorna

namespace Vorna::Sample {

/// From 0xRRGGBB.
constexpr ColorRGBA Rgb(uint32_t color, float alpha = 1)
{
    return {ByteToNormalized(color >> 16), ByteToNormalized(color >> 8), ByteToNormalized(color), alpha};
}

/// Goes smoothly from 0 to 1 as the value goes from one end to the other.
constexpr float Ramp(float from, float to, float value)
{
    return SmoothStep(0, 1, Clamp01((value - from) / (to - from)));
}

/// From 0 to 1, the same for the same cell.
float Dice(int32_t x, int32_t y);
/// From 0 to 1, in blotches of which `frequency` fit into a unit. It repeats with every unit.
float Noise(Vector2f place, int32_t frequency, int32_t octaves = 4);

// Painters are handed the texture coordinates of each texel, or its direction.
StoredObject& AddTexture(DataFile& file, int32_t side, const std::function<ColorRGBA(Vector2f)>& paint);
/// The same, kept in memory too for what refers to it as an object; the caller destroys it once that is stored.
Texture2D& AddTextureObject(DataFile& file, int32_t side, const std::function<ColorRGBA(Vector2f)>& paint);
StoredObject& AddCubemap(DataFile& file, int32_t side, const std::function<ColorRGBA(Vector3f)>& paint);
/// Heights count in sides of the texture.
StoredObject& AddBumpMap(DataFile& file, int32_t side, const std::function<float(Vector2f)>& getHeight);

/// Stores a material. What is not set keeps the shader's default.
class StoredMaterial {
public:
    StoredMaterial(DataFile& file, const StoredReference& shader);
    /// With the built-in shader of this resource name, less its extension.
    StoredMaterial(DataFile& file, const std::string& shader);
    /// The same for a material in memory, for what refers to it as an object; the caller destroys it once that is
    /// stored.
    StoredMaterial(DataFile& file, Material& material, const std::string& shader);

    StoredMaterial& Set(std::string_view property, float value);
    StoredMaterial& Set(std::string_view property, const ColorRGBA& color);
    StoredMaterial& Set(std::string_view property, const StoredReference& texture, float tiling = 1);

    operator StoredReference() const { return m_Stored; }

private:
    Field& AddProperty(const std::string& table, std::string_view name);

    StoredObject& m_Stored;
};

/// Gives the game object a mesh to show, and returns its renderer.
StoredObject& Show(const StoredGameObject& object, const StoredReference& mesh, const StoredReference& material);

} // namespace Vorna::Sample
