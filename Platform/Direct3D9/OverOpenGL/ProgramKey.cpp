/*
 * Boils the device's state down to a small key of bytes that stands for one generated program.
 * ProgramKey::Of starts from zeros, counts the stages, describes each of them, then adds the
 * lighting, specular and fog that the bound shaders leave open. States that a bound shader
 * overrides are not copied, so device states that differ only there give equal keys. The vertex
 * declaration must be set whenever no vertex shader is.
 */
#include "Platform/Direct3D9/OverOpenGL/ProgramKey.h"

#include "Platform/Direct3D9/OverOpenGL/TranslatedShader.h"

#include <cstring>

namespace Vorna::D3D9 {
namespace {

// The comparison by memcmp needs a key without padding, whose bytes could differ between equal
// keys. A new field that leaves a gap stops the build here.
static_assert(std::has_unique_object_representations_v<ProgramKey>);

ProgramKey::Sampler GetSampler(const GLTexture* texture)
{
    if (!texture)
        return ProgramKey::Sampler::None;
    switch (texture->GetType()) {
    case ResourceType::CubeTexture: return ProgramKey::Sampler::Cube;
    case ResourceType::VolumeTexture: return ProgramKey::Sampler::Volume;
    default: return ProgramKey::Sampler::Flat;
    }
}

uint8_t CountStages(const DeviceState& state)
{
    if (state.pixelShader)
        return state.pixelShader->CountCoordinates();
    uint8_t count = 0;
    // The first disabled stage ends the chain: Modulate, Disable, Add counts 1. The bound is
    // tested first, so that no stage past the last is read.
    while (count < kMaxStages && state.stages[count].Get<TextureOp>(StageState::ColorOp) != TextureOp::Disable)
        ++count;
    return count;
}

ProgramKey::Stage DescribeStage(const DeviceState& state, uint32_t index)
{
    using enum StageState;
    const StateTable<StageState>& states = state.stages[index];
    const auto get = [&](StageState which) { return states.Get<uint8_t>(which); };
    const auto transform = states.Get<TextureTransform>(TextureTransformFlags);

    ProgramKey::Stage stage{};
    if (!state.pixelShader || state.pixelShader->SamplesAsTheStagesSay()) {
        stage.sampler = GetSampler(state.textures[index].get());
        stage.projected = HasAny(transform, TextureTransform::Projected);
    }
    if (!state.pixelShader) {
        stage.color = {get(ColorOp), {get(ColorArg0), get(ColorArg1), get(ColorArg2)}};
        stage.alpha = {get(AlphaOp), {get(AlphaArg0), get(AlphaArg1), get(AlphaArg2)}};
    }
    if (!state.vertexShader) {
        stage.coordinateSource = get(TexCoordIndex);
        // Higher values name generated coordinates, which take no set from the vertex, so
        // inputCount stays zero.
        if (stage.coordinateSource < kMaxStages)
            stage.inputCount = state.declaration->CountComponents(ElementUsage::TexCoord, stage.coordinateSource);
        // The mask drops the Projected flag: Count3 | Projected is 11, and 11 & 7 gives 3.
        stage.outputCount = ToUnderlying(transform & TextureTransform::CountMask);
    }
    return stage;
}

ProgramKey::Lighting DescribeLighting(const DeviceState& state, bool hasVertexColor)
{
    using enum RenderState;
    if (!state.render.Get<bool>(Lighting))
        return {};

    const auto isFromVertex = [&](RenderState source) {
        return hasVertexColor && state.render.Get<bool>(ColorVertex) &&
               state.render.Get<MaterialSource>(source) == MaterialSource::Color1;
    };
    ProgramKey::Lighting lighting{.enabled = true,
                                  .localViewer = state.render.Get<bool>(LocalViewer),
                                  .vertexAmbient = isFromVertex(AmbientMaterialSource),
                                  .vertexDiffuse = isFromVertex(DiffuseMaterialSource),
                                  .vertexSpecular = isFromVertex(SpecularMaterialSource),
                                  .vertexEmissive = isFromVertex(EmissiveMaterialSource)};
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        // Packed without gaps: with lights 0 and 3 enabled, their types land in entries 0 and 1,
        // and lightCount is 2.
        if (state.enabledLights[i])
            lighting.lightTypes[lighting.lightCount++] = ToUnderlying(state.lights[i].type);
    }
    return lighting;
}

} // namespace

ProgramKey ProgramKey::Of(const DeviceState& state)
{
    ProgramKey key{};
    key.vertexShader = state.vertexShader ? state.vertexShader->GetId() : 0;
    key.pixelShader = state.pixelShader ? state.pixelShader->GetId() : 0;
    key.stageCount = CountStages(state);
    for (uint32_t i = 0; i < key.stageCount; ++i)
        key.stages[i] = DescribeStage(state, i);

    if (!state.vertexShader) {
        key.hasVertexColor = state.declaration->CountComponents(ElementUsage::Color) > 0;
        key.normalizeNormals = state.render.Get<bool>(RenderState::NormalizeNormals);
        key.lighting = DescribeLighting(state, key.hasVertexColor);
    }
    if (!state.vertexShader || !state.pixelShader)
        key.specular = state.render.Get<bool>(RenderState::SpecularEnable);
    // Without fog, or with a pixel shader of version 3, the mode stays zero, which equals
    // FogMode::None.
    if (state.render.Get<bool>(RenderState::FogEnable) && (!state.pixelShader || state.pixelShader->TakesFog()))
        key.fogMode = state.render.Get<uint8_t>(RenderState::FogTableMode);
    return key;
}

bool ProgramKey::operator<(const ProgramKey& other) const
{
    // The order has no meaning of its own, but it is strict and total, which is enough for a
    // sorted container.
    return std::memcmp(this, &other, sizeof *this) < 0;
}

} // namespace Vorna::D3D9
