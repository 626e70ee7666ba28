#pragma once

#include "Platform/Direct3D9/OverOpenGL/DeviceState.h"

namespace Vorna::D3D9 {

/// All of the device's state that decides the text of a program, and no more: what plays no part stays zero.
/// A struct of bytes, compared as such.
struct ProgramKey {
    enum class Sampler : uint8_t { None, Flat, Cube, Volume };

    struct Operation {
        uint8_t op;
        uint8_t arguments[3];

        TextureOp GetOp() const { return TextureOp(op); }
        TextureArg GetArgument(int index) const { return TextureArg(arguments[index]); }
    };

    struct Stage {
        Sampler sampler;
        bool projected;
        Operation color, alpha;
        uint8_t coordinateSource;
        uint8_t inputCount;  ///< Of the vertices' own coordinates.
        uint8_t outputCount; ///< 0 when there is no transform.
    };

    struct Lighting {
        bool enabled;
        bool localViewer;
        bool vertexAmbient, vertexDiffuse, vertexSpecular, vertexEmissive;
        uint8_t lightCount;
        uint8_t lightTypes[kMaxLights]; ///< Of the enabled ones.
    };

    static ProgramKey Of(const DeviceState& state);

    bool operator<(const ProgramKey& other) const;

    uint32_t vertexShader; ///< The shader's id; 0 for the fixed-function path.
    uint32_t pixelShader;
    Stage stages[kMaxStages];
    Lighting lighting;
    uint8_t stageCount;
    bool hasVertexColor;
    bool normalizeNormals;
    bool specular;
    uint8_t fogMode;
};

} // namespace Vorna::D3D9
