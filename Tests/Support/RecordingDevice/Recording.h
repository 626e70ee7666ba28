#pragma once

#include "Runtime/GfxDevice/CachingGfxDevice.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VBO.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// What a RecordingDevice writes down.

namespace Vorna {

struct RecordedTextureUnit {
    TextureID texture = TextureID::None; ///< None while the unit is disabled.
    TextureDimension dimension = TextureDimension::None;
    TexGenMode texGen = TexGenMode::None;
    bool isIdentity = true;
    Matrix4x4f matrix;
    Vector4f scaleOffset;
    float mipBias = 0.0f;
    CombineCode color;
    CombineCode alpha;
    Vector4f constantColor;
};

struct RecordedProgram {
    std::string text; ///< Empty for the fixed function.
    std::map<int32_t, Vector4f> vectors;
    std::map<int32_t, Matrix4x4f> matrices;
};

/// The state that a graphics API would be in.
struct RecordedState {
    CullMode cullMode = CullMode::Off;
    Winding frontFace = Winding::Clockwise;
    Matrix4x4f projection;
    Matrix4x4f world;
    CompareFunction depthTest = CompareFunction::Disabled;
    bool depthWrite = true;
    CompareFunction alphaTest = CompareFunction::Disabled;
    float alphaReference = 0.0f;
    bool alphaToCoverage = false;
    bool blending = false;
    BlendFactor sourceBlend = BlendFactor::One;
    BlendFactor destinationBlend = BlendFactor::Zero;
    ColorRGBA blendColor;
    ColorWriteMask colorWriteMask = ColorWriteMask::All;
    PolygonOffset polygonOffset;
    DeviceRect viewport;
    bool scissorEnabled = false;
    DeviceRect scissorRect;
    NormalizationMode normalization = NormalizationMode::None;
    bool lighting = false;
    bool separateSpecular = false;
    ColorMaterialMode colorMaterial = ColorMaterialMode::Off;
    LightingMaterial material;
    ColorRGBA constantColor;
    ColorRGBA ambient;
    std::array<bool, kMaxVertexLights> lightEnabled{};
    std::array<VertexLight, kMaxVertexLights> lights;
    FogSettings fog;
    std::array<RecordedTextureUnit, kMaxTextureUnits> units;
    int32_t selectedUnit = 0;
    RecordedProgram vertexProgram;
    RecordedProgram fragmentProgram;
    TextureID target = TextureID::None; ///< None for the screen.
    CubemapFace targetFace = CubemapFace::Unknown;
};

struct RecordedVertex {
    Vector3f position;
    Vector3f normal;
    ColorRGBA color;
    std::array<Vector3f, kMaxTextureUnits> texCoords;
};

struct RecordedDraw {
    RecordedState state;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;

    // From a vertex buffer or a dynamic chunk.
    ChannelAssigns channels;
    DrawRange range; ///< Not for a chunk.
    VertexLayout layout;
    std::vector<std::byte> vertices; ///< All that the buffer holds, interleaved.
    std::vector<uint32_t> indices;   ///< Those drawn.

    // From immediate mode.
    std::optional<ImmediatePrimitive> immediatePrimitive;
    std::vector<RecordedVertex> immediateVertices;
};

struct RecordedUpload {
    TextureID texture = TextureID::None;
    TextureDimension dimension = TextureDimension::None;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    TextureFormat format = TextureFormat::None;
    int32_t mipCount = 1;
    UploadMode mode = UploadMode::Update;
    int32_t skipLevels = 0;
    size_t bytesPerFace = 0;
    std::optional<DeviceRect> region; ///< For a part of the level `mipLevel`.
    int32_t mipLevel = 0;
    std::vector<uint8_t> pixels;
};

struct RecordedClear {
    ClearBuffers buffers;
    ColorRGBA color;
    float depth;
};

struct RecordedReadback {
    DeviceRect source;
    int32_t destinationX = 0;
    int32_t destinationY = 0;
    TextureID grabbedInto = TextureID::None;
};

struct Recording {
    /// The calls so far, which are then forgotten.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    /// What got past the filters, in order, by short names: "CullMode", "Texture", "UploadVertices", "Draw".
    std::vector<std::string> calls;
    RecordedState state;
    std::vector<RecordedDraw> draws;
    std::vector<RecordedClear> clears;
    std::vector<RecordedReadback> readbacks; ///< No pixels are written.
    std::vector<RecordedUpload> uploads;
    /// The textures that exist, render targets included, each with its last whole upload.
    std::map<TextureID, RecordedUpload> textures;
    std::map<TextureID, SamplerSettings> samplers;
    std::map<TextureID, ColorRGBA> borderColors;
    std::vector<std::string> compiledPrograms;
    TextureCombinerOptions combinerOptions; ///< As last asked for.
};

} // namespace Vorna
