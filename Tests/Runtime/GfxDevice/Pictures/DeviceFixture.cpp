/*
 * Gives the picture tests a known device state, simple quads and textures, and ways to read
 * colours back. While a fixture lives, its properties are the shader context: stages name their
 * textures, and ApplyTexture looks the names up there and binds them. A test therefore fills in
 * the properties first, then sets the stages and draws. DrawTexture does all of this in one call.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

#include "Runtime/Math/Vector2.h"

#include <epoxy/gl.h>

namespace Vorna {

// Texture, transform and mip bias go to the same unit together, so a stage never keeps one of them
// from the texture bound before.
void TestProperties::ApplyTexture(int32_t unit, const TextureBinding& binding)
{
    const TextureProperty& property = textures[binding.textureName.GetName()];
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(unit, property.texture, property.dimension, KeepCache::No);
    device.SetTextureTransform(unit, {property.dimension, property.texGen, property.matrix.IsIdentity(),
                                      property.matrix, binding.textureName, property.scaleOffset});
    device.SetTextureMipBias(unit, property.mipBias);
}

DeviceFixture::DeviceFixture()
{
    // The context comes first, so that it is in place for whatever the calls below apply.
    SetShaderContext(&m_Properties);
    ResetState();
    SetStages({});
    Clear();
    // Repeats what ResetState did, so that the test starts with depth off whatever Clear needed
    // for itself.
    m_Device.SetDepthState(DepthWriteMode::Off, CompareFunction::Disabled);
}

DeviceFixture::~DeviceFixture()
{
    // An OpenGL error raised at any point in the test stays pending until it is asked for, so a
    // single check at the end is enough to notice that there was one.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // The properties are a member and go away with the fixture, so the global pointer to them must
    // not stay.
    SetShaderContext(nullptr);
}

void DeviceFixture::ResetState()
{
    GfxDevice& device = GetGfxDevice();
    // With this projection and an identity world, x and y from -1 to 1 span the whole viewport.
    device.SetProjectionMatrix(Matrix4x4f().SetOrtho(-1, 1, -1, 1, -1, 1));
    device.LoadIdentityWorld();
    device.SetCullMode(CullMode::Off);
    device.SetDepthState(DepthWriteMode::Off, CompareFunction::Disabled);
    device.SetBlendFunc(BlendFactor::One, BlendFactor::Zero);
    device.SetLighting(false, false);
    device.SetGpuPrograms(nullptr, nullptr);
}

void DeviceFixture::DrawQuad(const ColorRGBA& color, float z, const Vector3f& normal, float uvSize, float uvDepth)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(ImmediatePrimitive::Quads);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateNormal(normal.x, normal.y, normal.z);
    // A corner runs from 0 to 1 and becomes a position from -1 to 1, as in 0 * 2 - 1 = -1. The
    // coordinates are set before each vertex because the vertex takes the current ones; colour and
    // normal stay the same for all four. A uvSize of 2 repeats the texture range twice.
    for (const Vector2f corner : {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)}) {
        device.ImmediateTexCoordAll(corner.x * uvSize, corner.y * uvSize, uvDepth);
        device.ImmediateVertex(corner.x * 2 - 1, corner.y * 2 - 1, z);
    }
    device.ImmediateEnd();
}

void DeviceFixture::DrawTexture(const TextureProperty& texture, const Vector3f& normal, float uvSize, float uvDepth)
{
    m_Properties.textures["_MainTex"] = texture;
    SetStages({{{FastPropertyName("_MainTex")}, kTextureAlone, kTextureAlone}});
    DrawQuad(kWhite, 0, normal, uvSize, uvDepth);
    // Switches texturing off again, so a DrawQuad that follows shows its plain colour.
    SetStages({});
}

void DeviceFixture::SetStages(std::vector<TextureCombinerDesc> stages, bool primaryPerVertex)
{
    const std::unique_ptr<TextureCombiners> combiners = m_Device.CreateTextureCombiners(stages, {primaryPerVertex});
    // Leaves only this function when it fails, so the caller carries on with the stages it had.
    // The combiners themselves are destroyed on return; later draws depend on the state set in the
    // device.
    ASSERT_TRUE(combiners);
    m_Device.SetTextureCombiners(*combiners, 0);
}

std::unique_ptr<VBO> DeviceFixture::MakePositionsBuffer(std::span<const Vector3f> positions,
                                                        std::span<const uint16_t> indices)
{
    // Holds only pointers into the caller's arrays, which must stay alive through both updates.
    VertexBufferData data{.indexData = indices.data(),
                          .vertexCount = static_cast<int32_t>(positions.size()),
                          .indexCount = static_cast<int32_t>(indices.size())};
    data.SetChannel(VertexChannel::Vertex, positions.data());
    std::unique_ptr<VBO> buffer = m_Device.CreateVBO();
    buffer->UpdateVertexData(data);
    buffer->UpdateIndexData(data);
    return buffer;
}

TextureID DeviceFixture::MakeTexture(int32_t width, const std::vector<ColorRGBA>& texels)
{
    const TextureID texture = NewTextureID();
    // The height follows from the number of texels, which should be a multiple of the width: 4
    // texels at width 2 make 2 rows.
    m_Device.UploadTexture2D({.texture = texture,
                              .pixels = ToBytes(texels),
                              .width = width,
                              .height = static_cast<int32_t>(texels.size()) / width,
                              .format = TextureFormat::RGBA32});
    UsePointFilter(texture, TextureDimension::Tex2D);
    return texture;
}

void DeviceFixture::UsePointFilter(TextureID texture, TextureDimension dimension, bool hasMipMaps)
{
    GetGfxDevice().SetTextureParams(texture, dimension,
                                    {TextureFilterMode::Point, TextureWrapMode::Clamp, 1, hasMipMaps});
    // Keeps unit 0 from staying on with this texture during the next untextured draw.
    GetGfxDevice().DisableTextureUnit(0);
}

// Four bytes per texel in the order red, green, blue, alpha, as the RGBA32 format in MakeTexture
// expects.
std::vector<uint8_t> DeviceFixture::ToBytes(const std::vector<ColorRGBA>& texels)
{
    std::vector<uint8_t> bytes;
    for (const ColorRGBA& texel : texels) {
        const ColorRGBA32 color(texel);
        bytes.insert(bytes.end(), {color.r, color.g, color.b, color.a});
    }
    return bytes;
}

ColorRGBA DeviceFixture::GetImagePixel(const ImageReference& image, int32_t x, int32_t y)
{
    // ARGB32 stores alpha in its first byte, so red is one further on. Other formats must begin
    // with red, green and blue. Alpha is not read.
    const uint8_t* red = image.GetPixelAddress(x, y) + (image.GetFormat() == TextureFormat::ARGB32 ? 1 : 0);
    return ColorRGBA(ColorRGBA32(red[0], red[1], red[2]));
}

std::vector<ColorRGBA> DeviceFixture::GetQuarters() const
{
    // One capture serves all four samples, taken at the middle of each quarter with x changing
    // first. Colours given to AreColors must come in that order and in the same number.
    const Picture picture = m_Window.Capture();
    return {picture.Sample(0.25f, 0.25f), picture.Sample(0.75f, 0.25f), picture.Sample(0.25f, 0.75f),
            picture.Sample(0.75f, 0.75f)};
}

testing::Matcher<std::vector<ColorRGBA>> DeviceFixture::AreColors(const std::vector<ColorRGBA>& colors)
{
    std::vector<testing::Matcher<ColorRGBA>> matchers;
    for (const ColorRGBA& color : colors)
        matchers.push_back(IsColor(color));
    return testing::ElementsAreArray(matchers);
}

} // namespace Vorna
