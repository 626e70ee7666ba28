#pragma once

#include "Runtime/GfxDevice/d3d/VertexPipeShaders.h"

namespace Vorna {

class ChannelAssigns;
struct TextureTransform;

/// The engine's fixed-function vertex state. The device collects it in `key` and `state`, and just before a draw it
/// goes to Direct3D by one of two paths: as a generated shader with its constants, or as Direct3D's own states.
class VertexPipe {
public:
    VertexPipe(D3D9Context& context, ShaderBindingsD3D9& bindings)
        : m_Context(context), m_Bindings(bindings), m_Shaders(context, bindings)
    {
    }

    /// Returns to the first state, and forgets what was sent.
    void Reset();

    /// From the engine's convention to Direct3D's: left-handed, with depths from 0 to w.
    void SetProjection(const Matrix4x4f& projection);
    void SetLight(int32_t index, const VertexLight& light);
    void SetTextureTransform(int32_t unit, const TextureTransform& transform);
    /// Takes from a pass which coordinates feed which unit, and whether there is a vertex colour.
    void ApplyChannels(const ChannelAssigns& channels);

    /// With a vertex program, only what it leaves to the texture stages is sent.
    void Apply(bool immediateMode, bool hasVertexProgram);
    /// For what mixed vertex processing cannot leave to the hardware.
    bool NeedsSoftwareProcessing() const;

    VertexPipeKey key;
    VertexPipeState state;

private:
    struct Stage {
        uint32_t coordinateIndex;
        D3D9::TextureTransform flags;

        bool operator==(const Stage&) const = default;
    };

    /// Both paths go through it, so a switch of path leaves nothing stale.
    struct VertexPipeApplied {
        Cached<ColorMaterialMode> colorMaterial;
        Cached<ColorRGBA> ambient;
        Cached<bool> lighting;
        Cached<bool> specular;
        std::array<Cached<bool>, kMaxVertexLights> enabledLights;
        std::array<Cached<Stage>, kVertexPipeUnits> stages;
    };

    void ApplyFixed(bool immediateMode);
    void SendColorMaterial();
    void SendLights();
    void SendFixedStage(int32_t unit, bool immediateMode);
    /// For coordinates that a shader puts out.
    void SendPlainStages(bool mayProject);
    void SendStage(int32_t unit, const Stage& stage);

    D3D9Context& m_Context;
    ShaderBindingsD3D9& m_Bindings;
    VertexPipeShaders m_Shaders;
    VertexPipeApplied m_Applied;
};

} // namespace Vorna
