#pragma once

#include "Platform/Direct3D9/Types.h"
#include "Runtime/GfxDevice/FixedFunction.h"
#include "Runtime/Math/Matrix4x4.h"

#include <array>
#include <bitset>
#include <compare>

namespace Vorna {

inline constexpr int32_t kVertexPipeUnits = 8;

/// What decides the instructions of the fixed-function vertex pipeline.
struct VertexPipeKey {
    enum class MatrixKind : uint8_t { None, TwoComponents, ThreeComponents, FourComponents };
    /// From `SphereMap` on, in the order of `TexGenMode`.
    enum class Source : uint8_t {
        TexCoord0,
        TexCoord1,
        SphereMap,
        ObjectPosition,
        EyePosition,
        EyeReflection,
        EyeNormal
    };

    struct Unit {
        bool IsGenerated() const { return source > Source::TexCoord1; }
        auto operator<=>(const Unit&) const = default;

        MatrixKind matrixKind = MatrixKind::None;
        Source source = Source::TexCoord0;
    };

    auto operator<=>(const VertexPipeKey&) const = default;

    std::array<Unit, kVertexPipeUnits> units;
    int32_t unitCount = 0;
    ColorMaterialMode colorMaterial = ColorMaterialMode::Off;
    bool hasVertexColor = false;
    bool lighting = false;
    bool separateSpecular = false;
    std::array<bool, 3> hasLightOfType{}; ///< Filled in only for the generated shaders.
};

/// The values that the pipeline works on.
struct VertexPipeState {
    /// The model-view matrix holds the camera already; this only turns eye space to look along +z.
    static constexpr Matrix4x4f kView = Matrix4x4f().SetScale({1, 1, -1});

    Matrix4x4f GetModelViewProjection() const { return viewProjection * modelView; }

    /// In eye space. A directional light has its direction in `spotDirection`, and no position.
    std::array<VertexLight, kMaxVertexLights> lights;
    std::bitset<kMaxVertexLights> enabledLights;
    D3D9::Material material;
    ColorRGBA ambient{0, 0, 0, 0};
    bool normalizesNormals = false;

    Matrix4x4f modelView;
    Matrix4x4f projection;
    Matrix4x4f viewProjection = kView;
    std::array<Matrix4x4f, kVertexPipeUnits> textureMatrices;
    std::bitset<kVertexPipeUnits> projectedUnits;
};

} // namespace Vorna
