#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Image/ImageReference.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Pictures/DeviceWindow.h"

#include <map>
#include <memory>
#include <span>

namespace Vorna {

constexpr ColorRGBA Grey(float level)
{
    return {level, level, level};
}

inline constexpr CombineCode kTextureAlone = CombineCode::Binary(CombineOperation::Replace, {CombineSource::Texture});

struct TextureProperty {
    TextureID texture = TextureID::None;
    TextureDimension dimension = TextureDimension::Tex2D;
    TexGenMode texGen = TexGenMode::None;
    Matrix4x4f matrix;
    Vector4f scaleOffset{1, 1, 0, 0};
    float mipBias = 0;
};

/// Stands in for the shader library.
struct TestProperties final : ShaderContext {
    float LookupFloat(FastPropertyName name) override { return vectors[name.GetName()].x; }
    Vector4f LookupVector(FastPropertyName name) override { return vectors[name.GetName()]; }
    const Matrix4x4f& LookupMatrix(FastPropertyName name) override { return matrices[name.GetName()]; }
    void ApplyTexture(int32_t unit, const TextureBinding& binding) override;
    void ReportError(std::string_view message, int32_t line) override { errors.emplace_back(message, line); }

    std::map<std::string, Vector4f> vectors;
    std::map<std::string, Matrix4x4f> matrices;
    std::map<std::string, TextureProperty> textures;
    std::vector<std::pair<std::string, int32_t>> errors;
};

/// The window shows the cube from -1 to 1, looking down negative z. It starts black, with every test, light and texture
/// off. A test also fails if OpenGL, which every back end draws through here, saw a call that it refused.
class DeviceFixture : public PictureFixture {
protected:
    DeviceFixture();
    ~DeviceFixture() override;

    static void ResetState();
    static void Clear(const ColorRGBA& color = kBlack) { GetGfxDevice().Clear(ClearBuffers::ColorAndDepth, color, 1); }

    /// Fills the view, clockwise, with texture coordinates from 0 to `uvSize` and the third one given.
    static void DrawQuad(const ColorRGBA& color = kWhite, float z = 0, const Vector3f& normal = {0, 0, 1},
                         float uvSize = 1, float uvDepth = 0);
    /// The quad, with the texture as its colour and alpha.
    void DrawTexture(const TextureProperty& texture, const Vector3f& normal = {0, 0, 1}, float uvSize = 1,
                     float uvDepth = 0);
    void SetStages(std::vector<TextureCombinerDesc> stages, bool primaryPerVertex = true);
    /// A buffer of positions alone, drawn through the indices.
    std::unique_ptr<VBO> MakePositionsBuffer(std::span<const Vector3f> positions, std::span<const uint16_t> indices);

    /// Like an instance id made at run time.
    TextureID NewTextureID() { return TextureID{m_LastTextureID -= 2}; }
    /// Point-filtered and clamped.
    TextureID MakeTexture(int32_t width, const std::vector<ColorRGBA>& texels);
    /// Red and green below, blue and yellow above.
    TextureID MakeQuartersTexture() { return MakeTexture(2, {kRed, kGreen, kBlue, kYellow}); }
    static void UsePointFilter(TextureID texture, TextureDimension dimension, bool hasMipMaps = false);
    static std::vector<uint8_t> ToBytes(const std::vector<ColorRGBA>& texels);

    /// Of an RGB24 or ARGB32 image.
    static ColorRGBA GetImagePixel(const ImageReference& image, int32_t x, int32_t y);
    ColorRGBA GetCenter() const { return m_Window.Capture().GetCenter(); }
    /// The middles of the window's quarters, from the lower left to the upper right.
    std::vector<ColorRGBA> GetQuarters() const;
    static testing::Matcher<std::vector<ColorRGBA>> AreColors(const std::vector<ColorRGBA>& colors);

    GfxDevice& m_Device = GetGfxDevice();
    TestProperties m_Properties;

private:
    int32_t m_LastTextureID = 0;
};

} // namespace Vorna
