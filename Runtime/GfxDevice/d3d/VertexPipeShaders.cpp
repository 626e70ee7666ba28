/*
 * Turns a fixed-function key into an assembled vertex shader and feeds that shader its constants.
 * Apply tidies the key, GetShader finds the shader or builds it from the fragments that
 * ChooseShaderFragments lists, and the Send methods then write the registers. The constant groups
 * found while the text was built are kept with the shader, so a later draw sends the optional
 * groups only where that shader reads them. What changes the instructions belongs in the key; what
 * changes only numbers, such as how many lights of a type there are, belongs in the constants.
 */
#include "Runtime/GfxDevice/d3d/VertexPipeShaders.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/ShaderFragments.h"

namespace Vorna {
namespace {

using namespace ShaderFragments;

constexpr GpuProgramKind kVertex = GpuProgramKind::Vertex;

// The generated shaders read their constants at these numbers. A matrix takes four registers,
// hence the steps from 0 to 4 to 8.
constexpr uint32_t kModelViewProjectionRegister = 0;
constexpr uint32_t kModelViewRegister = 4;
constexpr uint32_t kNormalMatrixRegister = 8;
constexpr uint32_t kGlowRegister = 44;
constexpr uint32_t kNumbersRegister = 45;
constexpr uint32_t kDiffuseRegister = 46;
constexpr uint32_t kSpecularRegister = 47;
constexpr uint32_t kLightOffsetsRegister = 48;
constexpr uint32_t kAmbientRegister = 57;
// The block grows by four registers for each enabled light, so the third light in it starts at 60
// + 2 * 4 = 68.
constexpr uint32_t kLightsRegister = 60;
constexpr size_t kRegistersPerLight = 4;

struct LightLoop {
    LightType type;
    const ShaderFragment* plain;
    const ShaderFragment* specular;
};

constexpr LightLoop kLightLoops[] = {{LightType::Directional, &kDirectionalLights, &kDirectionalLightsSpecular},
                                     {LightType::Point, &kPointLights, &kPointLightsSpecular},
                                     {LightType::Spot, &kSpotLights, &kSpotLightsSpecular}};

/// By `ColorMaterialMode`.
constexpr const ShaderFragment* kDiffuseOutputs[] = {
    &kDiffuseOut, &kDiffuseOutVertexAmbient,  &kDiffuseOutVertexDiffuse,
    &kDiffuseOut, &kDiffuseOutVertexEmission, &kDiffuseOutVertexAmbientDiffuse};
/// By `VertexPipeKey::Source`. Each writes one value.
constexpr const ShaderFragment* kSources[] = {&kTexCoord0,   &kTexCoord1,     &kSphereMapCoord, &kObjectPosition,
                                              &kEyePosition, &kEyeReflection, &kEyeNormal};
/// By `VertexPipeKey::MatrixKind`.
constexpr const ShaderFragment* kCoordinateOutputs[] = {&kTexOutput, &kTexOutputMatrix2, &kTexOutputMatrix3,
                                                        &kTexOutputMatrix3};

// The start fragment comes first, then one loop for each light type present, then the outputs that
// use the sums.
void AddLighting(ShaderFragmentList& list, const VertexPipeKey& key)
{
    list.Add(key.separateSpecular ? kLightingInitSpecular : kLightingInit);
    for (const LightLoop& loop : kLightLoops) {
        if (key.hasLightOfType[ToUnderlying(loop.type)])
            list.Add(key.separateSpecular ? *loop.specular : *loop.plain);
    }
    // Without vertex colours there is nothing to take from the vertices, so the material's own
    // values serve whatever mode is set. SendMaterial makes the same test for emission.
    const ColorMaterialMode mode = key.hasVertexColor ? key.colorMaterial : ColorMaterialMode::Off;
    list.Add(*kDiffuseOutputs[ToUnderlying(mode)]);
    if (key.separateSpecular)
        list.Add(mode == ColorMaterialMode::Specular ? kSpecularOutVertexColor : kSpecularOut);
}

/// The shaders do not normalise, so an object's even scale is taken out of its normals here.
Matrix4x4f GetInverseForNormals(const VertexPipeState& state)
{
    Matrix4x4f inverse;
    // An even scale of 2 leaves 0.5 in the inverse, and multiplying by the x axis length of 2
    // brings it back to 1. Only that axis is measured, so an uneven scale is not evened out.
    InvertAffineMatrix(state.modelView, inverse);
    return state.normalizesNormals ? inverse.Scale(Vector3f::kOne * Magnitude(state.modelView.GetAxisX())) : inverse;
}

std::array<Vector4f, kRegistersPerLight> GetLightRegisters(const VertexLight& light)
{
    Vector4f shape(0, 0, light.range * light.range, light.quadraticAttenuation);
    if (light.type == LightType::Spot) {
        const float angle = light.spotAngle * kRadiansPerDegree;
        // The cone fades from a quarter of the full angle to half of it. For 60 degrees that is
        // cos 15 - cos 30, about 0.1, so shape.x is about 10. An angle of 0 gives no fade width,
        // and the test avoids dividing by it.
        const float fade = std::cos(angle / 4) - std::cos(angle / 2);
        shape.x = fade != 0 ? 1 / fade : 0;
        shape.y = std::cos(angle / 2);
    }
    const Vector4f &position = light.position, &direction = light.spotDirection;
    return {Vector4f(position.x, position.y, position.z, 1), Vector4f(-direction.x, -direction.y, -direction.z, 0),
            Vector4f(light.color.r, light.color.g, light.color.b, 1), shape};
}

} // namespace

ShaderFragmentList ChooseShaderFragments(const VertexPipeKey& key)
{
    ShaderFragmentList list;
    list.Add(kOutputPosition);
    if (key.lighting)
        AddLighting(list, key);
    else
        list.Add(key.hasVertexColor ? kVertexColorOut : kWhiteColorOut);

    // Sources come before outputs, because each output below is told through `writes` which value
    // to read.
    for (int32_t unit = 0; unit < key.unitCount; ++unit)
        list.Add(*kSources[ToUnderlying(key.units[unit].source)]);
    for (int32_t unit = 0; unit < key.unitCount; ++unit) {
        const auto [matrixKind, source] = key.units[unit];
        list.Add(*kCoordinateOutputs[ToUnderlying(matrixKind)], kSources[ToUnderlying(source)]->writes, unit);
    }
    return list;
}

const VertexPipeShaders::Shader& VertexPipeShaders::GetShader(const VertexPipeKey& key)
{
    // The pointer stays good while other shaders are added, since a std::map does not move its
    // entries.
    if (m_Last && m_Last->first == key)
        return m_Last->second;

    // The entry goes in before assembly, so a failure leaves it with a null shader and later calls
    // find it.
    const auto [entry, isNew] = m_Shaders.try_emplace(key);
    if (isNew) {
        std::string text;
        entry->second.constants = ChooseShaderFragments(key).BuildText(text);
        if (const auto byteCode = AssembleShaderText(m_Context, text))
            entry->second.shader = m_Context.GetDevice().CreateVertexShader(*byteCode).value;
    }
    m_Last = &*entry;
    return entry->second;
}

void VertexPipeShaders::Apply(VertexPipeKey key, const VertexPipeState& state)
{
    // Comparison covers all eight units, so leftovers past unitCount would give equal pipelines
    // different keys and a shader each.
    std::fill(key.units.begin() + key.unitCount, key.units.end(), VertexPipeKey::Unit{});
    // Only the presence of a type enters the key: one point light or three share a shader, and the
    // loop count tells them apart.
    for (int32_t light = 0; key.lighting && light < kMaxVertexLights; ++light)
        key.hasLightOfType[ToUnderlying(state.lights[light].type)] |= state.enabledLights[light];

    const Shader& shader = GetShader(key);
    m_Bindings.BindVertexShader(shader.shader);
    m_Bindings.SetConstant(kVertex, kNumbersRegister, {0, kRegistersPerLight, 1, 0.5f});
    SendMatrices(key, state, shader.constants);
    if (key.lighting)
        SendMaterial(key, state, shader.constants);
    if (HasAny(shader.constants, ConstantGroups::Lights))
        SendLights(state);
}

void VertexPipeShaders::SendMatrices(const VertexPipeKey& key, const VertexPipeState& state, ConstantGroups wanted)
{
    m_Bindings.SetRows(kVertex, kModelViewProjectionRegister, state.GetModelViewProjection());
    if (HasAny(wanted, ConstantGroups::ModelView))
        m_Bindings.SetColumns(kVertex, kModelViewRegister, state.modelView);
    // The rows of the inverse are the columns of its transpose, which is the matrix that normals
    // need.
    if (HasAny(wanted, ConstantGroups::NormalMatrix))
        m_Bindings.SetRows(kVertex, kNormalMatrixRegister, GetInverseForNormals(state));
    for (int32_t unit = 0; unit < key.unitCount; ++unit) {
        if (key.units[unit].matrixKind != VertexPipeKey::MatrixKind::None)
            m_Bindings.SetColumns(kVertex, kTextureMatricesRegister + 4 * unit, state.textureMatrices[unit]);
    }
}

void VertexPipeShaders::SendMaterial(const VertexPipeKey& key, const VertexPipeState& state, ConstantGroups wanted)
{
    const auto& [diffuse, materialAmbient, specular, emissive, power] = state.material;
    const ColorRGBA ambient = ClampToUnitRange(state.ambient);

    // The shader adds the part that comes from the vertices' colours.
    ColorRGBA glow(0, 0, 0, 0);
    // When the shader does not ask for the ambient colour, its product with the material is worked
    // out here. Ambient 0.5, material 0.2 and emissive 0.1 make a glow of 0.2.
    if (HasAny(wanted, ConstantGroups::Ambient))
        m_Bindings.SetConstant(kVertex, kAmbientRegister, ambient.ToVector4());
    else
        glow = ambient * materialAmbient;
    if (!key.hasVertexColor || key.colorMaterial != ColorMaterialMode::Emission)
        glow = glow + emissive;

    m_Bindings.SetConstant(kVertex, kGlowRegister, glow.ToVector4());
    m_Bindings.SetConstant(kVertex, kDiffuseRegister, diffuse.ToVector4());
    if (HasAny(wanted, ConstantGroups::Specular))
        m_Bindings.SetConstant(kVertex, kSpecularRegister, {specular.r, specular.g, specular.b, power});
}

// Packs the enabled lights by type, so that each loop walks one unbroken run. With one spot and
// two directional lights, the offsets are 0 for spot, 4 for directional and 12 for point, and the
// counts are 1, 2 and 0.
void VertexPipeShaders::SendLights(const VertexPipeState& state)
{
    std::array<Vector4f, kMaxVertexLights * kRegistersPerLight> registers;
    std::array<std::array<int32_t, 4>, 3> loopCounts{};
    Vector4f offsets;
    size_t used = 0;
    for (const LightType type : {LightType::Spot, LightType::Directional, LightType::Point}) {
        offsets[ToUnderlying(type)] = static_cast<float>(used);
        for (int32_t light = 0; light < kMaxVertexLights; ++light) {
            if (!state.enabledLights[light] || state.lights[light].type != type)
                continue;
            std::ranges::copy(GetLightRegisters(state.lights[light]), &registers[used]);
            used += kRegistersPerLight;
            ++loopCounts[ToUnderlying(type)][0];
        }
    }
    m_Context.GetDevice().SetVertexShaderConstantI(0, loopCounts);
    // Only the filled front of the array is sent; the rest was never written.
    m_Bindings.SetConstants(kVertex, kLightsRegister, std::span(registers).first(used));
    m_Bindings.SetConstant(kVertex, kLightOffsetsRegister, offsets);
}

} // namespace Vorna
