/*
 * Gives a new device the first values of its states. The tables start out zeroed, so the builders
 * list just the entries that differ, and a state absent from a list reads as 0 or false.
 */
#include "Platform/Direct3D9/OverOpenGL/DeviceState.h"

namespace Vorna::D3D9 {
namespace {

constexpr PackedColor kWhite = 0xFFFFFFFF;

StateTable<RenderState> MakeRenderStates()
{
    using enum RenderState;
    // Floats are stored by their bits, so the fog values need the `f`: 1.0f is kept as 0x3F800000,
    // while a plain 1 would read back as a tiny fraction.
    return {{ZFunc, Compare::LessEqual},
            {ZWriteEnable, true},
            {CullMode, Cull::CounterClockwise},
            {AlphaFunc, Compare::Always},
            {SrcBlend, Blend::One},
            {BlendFactor, kWhite},
            {ColorWriteEnable, ColorWrite::All},
            {FogEnd, 1.0f},
            {FogDensity, 1.0f},
            {TextureFactor, kWhite},
            {Lighting, true},
            {LocalViewer, true},
            {ColorVertex, true},
            {DiffuseMaterialSource, MaterialSource::Color1}};
}

StateTable<StageState> MakeStageStates(uint32_t stage)
{
    using enum StageState;
    // Stage 0 multiplies the texture by the incoming colour, and the later stages are off. Each
    // stage reads the coordinate set of its own number.
    return {{ColorOp, stage == 0 ? TextureOp::Modulate : TextureOp::Disable},
            {ColorArg1, TextureArg::Texture},
            {ColorArg2, TextureArg::Current},
            {ColorArg0, TextureArg::Current},
            {AlphaOp, stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable},
            {AlphaArg1, TextureArg::Texture},
            {AlphaArg2, TextureArg::Current},
            {AlphaArg0, TextureArg::Current},
            {TexCoordIndex, stage}};
}

StateTable<SamplerState> MakeSamplerStates()
{
    using enum SamplerState;
    return {{MinFilter, TextureFilter::Point}, {MagFilter, TextureFilter::Point}, {MaxAnisotropy, 1}};
}

} // namespace

DeviceState::DeviceState() : render(MakeRenderStates()), samplers(kMaxSamplers, MakeSamplerStates())
{
    for (uint32_t stage = 0; stage < kMaxStages; ++stage)
        stages.push_back(MakeStageStates(stage));
}

} // namespace Vorna::D3D9
