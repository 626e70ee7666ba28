/*
 * Gathers the fixed-function vertex state and sends it to Direct3D before a draw. The setters
 * mostly just fill `key` and `state`; `Apply` then chooses between a caller's vertex program, the
 * shaders in `m_Shaders`, and Direct3D's own fixed pipeline. What was last sent is remembered in
 * `m_Applied`, so many states go out only when they change. Order matters: the model-view matrix
 * must be set before a light, and a unit's texture transform before `ApplyChannels`.
 */
#include "Runtime/GfxDevice/d3d/VertexPipe.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"

namespace Vorna {
namespace {

using D3D9::RenderState;
using D3D9::TexCoordSource;
using MatrixKind = VertexPipeKey::MatrixKind;
using Source = VertexPipeKey::Source;

/// By `LightType`.
constexpr D3D9::LightType kLightTypes[] = {D3D9::LightType::Spot, D3D9::LightType::Directional, D3D9::LightType::Point};
/// By `MatrixKind`.
constexpr D3D9::TextureTransform kTransformCounts[] = {D3D9::TextureTransform::Disable, D3D9::TextureTransform::Count2,
                                                       D3D9::TextureTransform::Count3, D3D9::TextureTransform::Count4};
/// By `Source`.
constexpr D3D9::StateValue kCoordinateIndices[] = {0,
                                                   1,
                                                   TexCoordSource::SphereMap,
                                                   TexCoordSource::CameraSpacePosition,
                                                   TexCoordSource::CameraSpacePosition,
                                                   TexCoordSource::CameraSpaceReflection,
                                                   TexCoordSource::CameraSpaceNormal};

Vector3f DropW(const Vector4f& v)
{
    return {v.x, v.y, v.z};
}

// Finds how many coordinates a unit's matrix must put out. The fewest that will do are chosen,
// limited by what the hardware can project.
MatrixKind ClassifyMatrix(const TextureTransform& transform)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (transform.isIdentity)
        return MatrixKind::None;
    if (transform.dimension == TextureDimension::Tex3D || transform.dimension == TextureDimension::Cube)
        return MatrixKind::ThreeComponents;
    // A last row other than 0, 0, 0, 1 makes the fourth coordinate vary, so the result needs a
    // division. Without support for that, three components are sent and the division is left out.
    if (transform.matrix.GetRow(3) != Vector4f(0, 0, 0, 1)) {
        const bool canProject = caps.hasProjectedTextures && !caps.limitedTextureTransforms;
        return canProject ? MatrixKind::FourComponents : MatrixKind::ThreeComponents;
    }
    // The comparison depends on the order of `TexGenMode`: ObjectLinear and the modes after it
    // count as giving a third coordinate.
    const bool takesThree =
        transform.texGen >= TexGenMode::ObjectLinear && (caps.hasProjectedTextures || caps.hasCubeMaps);
    return takesThree ? MatrixKind::ThreeComponents : MatrixKind::TwoComponents;
}

// The whole cone angle becomes `phi`, in radians, and the full brightness inside covers half of
// it: 60 degrees give a `phi` of about 1.047 and a `theta` of about 0.524. Between the two, a
// falloff of 1 fades evenly. The constant and quadratic terms dim by distance: a factor of 0.25 at
// distance 2 gives 1 / (1 + 0.25 * 4), or half.
D3D9::Light ToD3D9Light(const VertexLight& light)
{
    const float spotAngle = light.spotAngle * kRadiansPerDegree;
    return {.type = kLightTypes[ToUnderlying(light.type)],
            .diffuse = light.color,
            .specular = light.color,
            .position = DropW(light.position),
            .direction = DropW(light.spotDirection),
            .range = light.range,
            .falloff = 1,
            .attenuation0 = 1,
            .attenuation2 = light.quadraticAttenuation,
            .theta = spotAngle / 2,
            .phi = spotAngle};
}

} // namespace

void VertexPipe::Reset()
{
    key = {};
    state = {};
    // Forgetting what was sent makes the next `Apply` send everything anew, which is needed when
    // the device's own states can no longer be relied on.
    m_Applied = {};
}

void VertexPipe::SetProjection(const Matrix4x4f& projection)
{
    // The view is multiplied in here and once more for `viewProjection`, so the two cancel only if
    // `kView` is its own inverse.
    state.projection = projection * VertexPipeState::kView;
    // The projection leaves depth in -w..w; Direct3D clips it to 0..w, so z becomes (z + w) / 2.
    for (int column = 0; column < 4; ++column)
        state.projection(2, column) = 0.5f * state.projection(2, column) + 0.5f * state.projection(3, column);
    // Must come after the depth change above, so that both matrices have it. With w = 4, a depth
    // of -4 has become 0 there, and 4 has stayed 4.
    state.viewProjection = state.projection * VertexPipeState::kView;
}

// Stores the light in eye space, using the model-view matrix of this moment. Later changes of that
// matrix do not move the light.
void VertexPipe::SetLight(int32_t index, const VertexLight& light)
{
    const Matrix4x4f& toEye = state.modelView;
    VertexLight& stored = state.lights[index] = light;
    const bool isDirectional = light.type == LightType::Directional;
    // A directional light brings its direction in `position`. That goes into `spotDirection`,
    // where `ToD3D9Light` reads the direction for every type, and the position is cleared.
    stored.position = isDirectional ? Vector4f() : Vector4f(toEye.MultiplyPoint3(DropW(light.position)), 1);
    stored.spotDirection = {toEye.MultiplyVector3(DropW(isDirectional ? light.position : light.spotDirection)), 0};
}

void VertexPipe::SetTextureTransform(int32_t unit, const TextureTransform& transform)
{
    const MatrixKind kind = ClassifyMatrix(transform);
    const bool isGenerated = transform.texGen != TexGenMode::None;
    // `Source` starts with two plain coordinate sets where `TexGenMode` has only None, hence the 1
    // that is added. This also sets a plain unit back to the first set, so `ApplyChannels` must
    // choose again afterwards.
    key.units[unit] = {kind, isGenerated ? static_cast<Source>(ToUnderlying(transform.texGen) + 1) : Source::TexCoord0};
    state.textureMatrices[unit] = transform.isIdentity ? Matrix4x4f::kIdentity : transform.matrix;
    // Kept apart from the key because `SendFixedStage` and `SendPlainStages` need it to set the
    // Projected flag.
    state.projectedUnits[unit] = kind == MatrixKind::FourComponents;
}

// Picks the vertex's first or second coordinate set for units that do not generate their own. Any
// other channel leaves the unit's source as it was.
void VertexPipe::ApplyChannels(const ChannelAssigns& channels)
{
    for (int32_t unit = 0; unit < key.unitCount; ++unit) {
        const VertexChannel channel = channels.GetSource(TexCoordTarget(unit));
        if (!key.units[unit].IsGenerated() &&
            (channel == VertexChannel::TexCoord0 || channel == VertexChannel::TexCoord1))
            key.units[unit].source = channel == VertexChannel::TexCoord0 ? Source::TexCoord0 : Source::TexCoord1;
    }
    key.hasVertexColor = HasAny(channels.GetChannelMask(), ChannelMask::Color);
}

// True if a unit in use needs something the hardware cannot do by itself: sphere mapping without
// the cap for it, or generated coordinates with a projective matrix where the workaround applies.
// Units from `unitCount` on are not looked at, as their keys may be stale.
bool VertexPipe::NeedsSoftwareProcessing() const
{
    return std::ranges::any_of(std::span(key.units).first(key.unitCount), [this](const VertexPipeKey::Unit& unit) {
        if (unit.source == Source::SphereMap)
            return !m_Context.GetCaps().sphereMapGeneration;
        return unit.IsGenerated() && unit.matrixKind == MatrixKind::FourComponents &&
               GetGraphicsCaps().twoUnitTnLWorkaround;
    });
}

void VertexPipe::Apply(bool immediateMode, bool hasVertexProgram)
{
    // The texture stages add the specular colour, whoever has computed it.
    if (m_Applied.specular.Update(key.separateSpecular))
        m_Context.GetDevice().SetRenderState(RenderState::SpecularEnable, key.separateSpecular);

    if (hasVertexProgram) {
        // A vertex program puts out finished coordinates, so no unit gets a transform or the
        // Projected flag, whatever its matrix says.
        SendPlainStages(false);
    } else if (GetGraphicsCaps().useVertexShaderPipeline && !immediateMode) {
        m_Shaders.Apply(key, state);
        // The coordinates arrive already transformed, so no count is set. The division for
        // projected units still happens at each pixel and needs its flag.
        SendPlainStages(true);
    } else {
        ApplyFixed(immediateMode);
    }
}

void VertexPipe::ApplyFixed(bool immediateMode)
{
    D3D9::Device& api = m_Context.GetDevice();
    // Direct3D uses its fixed pipeline only while no vertex shader is set.
    m_Bindings.BindVertexShader(nullptr);
    api.SetTransform(D3D9::TransformState::World, state.modelView);
    if (m_Applied.lighting.Update(key.lighting))
        api.SetRenderState(RenderState::Lighting, key.lighting);
    // Without lighting these states have no effect and are not sent. What `m_Applied` holds for
    // them stays true, so the next lit draw sends only the differences.
    if (key.lighting) {
        api.SetMaterial(state.material);
        SendColorMaterial();
        SendLights();
    }
    // Units not in use are set as well, or a transform left from an earlier draw would stay on
    // them.
    for (int32_t unit = 0; unit < kVertexPipeUnits; ++unit) {
        if (unit < key.unitCount)
            SendFixedStage(unit, immediateMode);
        else
            SendStage(unit, {static_cast<uint32_t>(unit), D3D9::TextureTransform::Disable});
    }
}

void VertexPipe::SendColorMaterial()
{
    using enum ColorMaterialMode;
    const ColorMaterialMode mode = key.colorMaterial;
    if (!m_Applied.colorMaterial.Update(mode))
        return;

    D3D9::Device& api = m_Context.GetDevice();
    const auto choose = [&](RenderState component, bool fromVertex) {
        api.SetRenderState(component, fromVertex ? D3D9::MaterialSource::Color1 : D3D9::MaterialSource::Material);
    };
    // With Off, the four sources can keep their old values, because clearing ColorVertex below
    // makes Direct3D take every colour from the material. Changing to another mode sets all four
    // again.
    if (mode != Off) {
        choose(RenderState::AmbientMaterialSource, mode == Ambient || mode == AmbientAndDiffuse);
        choose(RenderState::DiffuseMaterialSource, mode == Diffuse || mode == AmbientAndDiffuse);
        choose(RenderState::SpecularMaterialSource, mode == Specular);
        choose(RenderState::EmissiveMaterialSource, mode == Emission);
    }
    api.SetRenderState(RenderState::ColorVertex, mode != Off);
}

void VertexPipe::SendLights()
{
    D3D9::Device& api = m_Context.GetDevice();
    for (int32_t light = 0; light < kMaxVertexLights; ++light) {
        const bool enabled = state.enabledLights[light];
        // The values of an enabled light are sent on each call without comparing them. They go
        // before `LightEnable`, so a light is never switched on with old values.
        if (enabled)
            api.SetLight(light, ToD3D9Light(state.lights[light]));
        if (m_Applied.enabledLights[light].Update(enabled))
            api.LightEnable(light, enabled);
    }
    if (m_Applied.ambient.Update(state.ambient))
        api.SetRenderState(RenderState::Ambient, PackD3D9Color(state.ambient));
}

// Sends one unit's coordinate source, flags and matrix to the fixed pipeline. For a pair, Direct3D
// computes with (u, v, 1), so a shift of 0.5 must stand in the third column to be added as 0.5 *
// 1.
void VertexPipe::SendFixedStage(int32_t unit, bool immediateMode)
{
    // These are copies. Changing `kind` below must not reach the key, which also selects the
    // shaders.
    auto [kind, source] = key.units[unit];
    Matrix4x4f matrix = state.textureMatrices[unit];
    if (source >= Source::ObjectPosition) {
        // Direct3D generates coordinates in its camera space. Even an identity must lead back out of that.
        if (Matrix4x4f toObject; source == Source::ObjectPosition && InvertAffineMatrix(state.modelView, toObject))
            matrix *= toObject;
        // The rightmost matrix acts first: `kView` leads from camera space to eye space, then the
        // inverse, if there is one, to object space, and last comes the texture matrix. If the
        // model-view matrix cannot be inverted, the coordinates stay in eye space.
        matrix *= VertexPipeState::kView;
        // With no count Direct3D would ignore the matrix, and with it the way out of camera space.
        kind = kind == MatrixKind::None ? MatrixKind::ThreeComponents : kind;
    } else if (kind == MatrixKind::TwoComponents) {
        // A pair of coordinates takes its translation from the third column.
        matrix.SetColumns(matrix.GetColumn(0), matrix.GetColumn(1), matrix.GetColumn(3), matrix.GetColumn(3));
    }

    // Immediate vertices are read with one coordinate set for each unit, so the set has the unit's
    // number. Buffered vertices use the set chosen by `ApplyChannels`.
    const bool hasOwnCoordinates = immediateMode && !key.units[unit].IsGenerated();
    const auto projected =
        state.projectedUnits[unit] ? D3D9::TextureTransform::Projected : D3D9::TextureTransform::Disable;
    // A projected unit ends up with Count4 and Projected together, which makes Direct3D divide by
    // the fourth coordinate.
    SendStage(unit, {hasOwnCoordinates ? unit : kCoordinateIndices[ToUnderlying(source)].bits,
                     kTransformCounts[ToUnderlying(kind)] | projected});
    m_Context.GetDevice().SetTransform(D3D9::TextureTransformState(unit), matrix);
}

// Gives each unit the coordinate set of its own number, untransformed. It goes over all units, so
// that nothing stays behind from a fixed-pipeline draw.
void VertexPipe::SendPlainStages(bool mayProject)
{
    for (int32_t unit = 0; unit < kVertexPipeUnits; ++unit) {
        const bool isProjected = mayProject && unit < key.unitCount && state.projectedUnits[unit];
        SendStage(unit, {static_cast<uint32_t>(unit),
                         isProjected ? D3D9::TextureTransform::Projected : D3D9::TextureTransform::Disable});
    }
}

// Both values are compared as a pair, and a change in either sends both. All three ways through
// `Apply` set these states here, which keeps the remembered stages true when draws switch between
// them.
void VertexPipe::SendStage(int32_t unit, const Stage& stage)
{
    if (!m_Applied.stages[unit].Update(stage))
        return;
    D3D9::Device& api = m_Context.GetDevice();
    api.SetTextureStageState(unit, D3D9::StageState::TexCoordIndex, stage.coordinateIndex);
    api.SetTextureStageState(unit, D3D9::StageState::TextureTransformFlags, stage.flags);
}

} // namespace Vorna
