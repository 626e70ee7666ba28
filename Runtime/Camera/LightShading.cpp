/*
 * Brings a light to the device's light slots and to the shaders' properties, along two paths. For
 * pixel lighting, PrecalcTextures and PrecalcColors store what depends on no object;
 * SetupPixelLight relies on them having run, adds the object's matrices and colours, and then
 * hands over the light's properties. For vertex lighting, SetupVertexLight fills one slot, and
 * sends nothing when the slot's stamp shows the same light and version. SetupShadowReceiver writes
 * its values into the same properties.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

// What a light tells the device and the shaders.

namespace Vorna {

namespace {

// SetupPixelLight turns all of these off before it enables one, so a keyword that a shape uses but
// that is absent here would stay on for later lights.
constexpr std::array kLightKeywords = {
    ShaderKeyword::Spot,  ShaderKeyword::Directional, ShaderKeyword::DirectionalCookie,
    ShaderKeyword::Point, ShaderKeyword::PointCookie, ShaderKeyword::PointNoAttenuation};
constexpr std::array kLightTextureMatrices = {BuiltinMatrix::SpotlightProjectionMatrix0,
                                              BuiltinMatrix::SpotlightProjectionMatrixB0};

FastPropertyName GetLightTextureName(size_t index)
{
    static const std::array kNames = {FastPropertyName("_LightTexture0"), FastPropertyName("_LightTextureB0")};
    return kNames[index];
}

// Stays white where a shape has no use for it, so that multiplying by its alpha changes nothing.
struct LightTexture {
    Texture* texture = GetWhiteTexture();
    Matrix4x4f localToTexture{};
};

/// How a light is drawn per pixel: it is multiplied by the alpha of its textures.
struct LightShape {
    ShaderKeyword keyword;
    int32_t textureCount = 0;
    LightTexture first{}, second{};
};

/// Takes -radius to radius to the unit square, and for a `depth` of 1 to the unit cube.
Matrix4x4f CenterInTexture(float radius, float depth)
{
    // With a radius of 10 the scale is 0.05, so -10 goes to 0 and 10 to 1. A depth of 0 flattens z
    // to 0.
    const Vector3f middle{0.5f, 0.5f, 0.5f * depth};
    return Matrix4x4f().SetTranslate(middle).Scale(middle / radius);
}

/// For a texture that varies along x, to be laid along the light's axis.
Matrix4x4f WithZForX(Matrix4x4f matrix)
{
    for (int column = 0; column < 4; ++column)
        matrix(0, column) = matrix(2, column);
    return matrix;
}

LightShape GetSpotShape(const Light& light, Texture* cookie)
{
    if (const RenderSettings* settings = FindManager<RenderSettings>(); settings && !cookie)
        cookie = settings->GetSpotCookie();

    const float range = light.GetRange();
    // The shift by a half comes after the projection and so adds half of w. Dividing by w leaves
    // 0.5, which puts the light's axis in the middle of the cookie.
    const Matrix4x4f cone =
        Matrix4x4f().SetPerspectiveCotan(light.GetSpotCotangent(), 0, range).Scale({-0.5f, -0.5f, 1});
    const auto falloff = light.GetAttenuate() ? BuiltinTexture::AttenuationRamp : BuiltinTexture::AttenuationStep;
    return {ShaderKeyword::Spot,
            2,
            {cookie ? cookie : GetWhiteTexture(), Matrix4x4f().SetTranslate({0.5f, 0.5f, 0}) * cone},
            {GetBuiltinTexture(falloff), WithZForX(Matrix4x4f().SetScale(Vector3f::kOne / range))}};
}

LightShape GetDirectionalShape(const Light& light, Texture* cookie)
{
    if (!cookie)
        return {ShaderKeyword::Directional};
    // The spot angle serves as half the cookie's width here: at 10, one copy of the cookie spans
    // -10 to 10 across the light.
    return {ShaderKeyword::DirectionalCookie, 1, {cookie, CenterInTexture(light.GetSpotAngle(), 0)}};
}

LightShape GetPointShape(const Light& light, Texture* cookie)
{
    if (cookie)
        return {ShaderKeyword::PointCookie, 1, {cookie}};
    if (!light.GetAttenuate())
        return {ShaderKeyword::PointNoAttenuation};

    const Matrix4x4f toVolume = CenterInTexture(light.GetRange(), 1);
    if (GetGraphicsCaps().has3DTextures)
        return {ShaderKeyword::Point, 1, {GetBuiltinTexture(BuiltinTexture::AttenuationVolume), toVolume}};
    // Two flat textures stand in for the volume, one over x and y and one along z. At a range of
    // 10, a z of 5 reads the second at 0.75.
    return {ShaderKeyword::Point,
            2,
            {GetBuiltinTexture(BuiltinTexture::RadialFalloff), CenterInTexture(light.GetRange(), 0)},
            {GetBuiltinTexture(BuiltinTexture::LinearFalloff), WithZForX(toVolume)}};
}

LightShape GetShape(const Light& light)
{
    switch (light.GetType()) {
    case LightType::Spot: return GetSpotShape(light, light.GetCookie());
    case LightType::Directional: return GetDirectionalShape(light, light.GetCookie());
    default: return GetPointShape(light, light.GetCookie());
    }
}

} // namespace

void Light::PrecalcTextures()
{
    const LightShape shape = GetShape(*this);
    m_Keyword = shape.keyword;
    m_LightTextureCount = shape.textureCount;
    // Both slots are written even if the shape uses fewer, so no texture from an earlier shape
    // lingers in the properties.
    for (size_t i = 0; const LightTexture& texture : {shape.first, shape.second}) {
        m_LocalToTexture[i] = texture.localToTexture;
        // A pass without a vertex program gets the object's position as its coordinates, for the matrix to work on.
        m_Properties.SetTexture(GetLightTextureName(i++), texture.texture).SetTexGen(TexGenMode::ObjectLinear);
    }
}

void Light::PrecalcColors()
{
    const RenderSettings* settings = FindManager<RenderSettings>();
    const ColorRGBA ambient = settings ? settings->GetAmbientLight() : ColorRGBA();
    const ColorRGBA color = GetColor() * GetIntensity();
    const float grey = GetLuminance(ambient);
    m_Properties.SetBuiltinVector(BuiltinVector::LightColor0, color.ToVector4());
    // Splits colour plus ambient so that adding w to x, y and z restores it: a red sum of 0.7 with
    // an ambient luminance of 0.2 is stored as 0.5 and 0.2.
    m_Properties.SetBuiltinVector(BuiltinVector::LightHackedDiffuse0,
                                  {(color + ambient).ToVector4().GetXYZ() - Vector3f::kOne * grey, grey});
}

/// As a directional or a point light, without attenuation.
VertexLight Light::DescribeForDevice(float weight) const
{
    const bool isDirectional = GetType() == LightType::Directional;
    return {.position = isDirectional ? Vector4f(m_Direction, 0) : Vector4f(m_Position, 1),
            .spotDirection = {1, 0, 0, 0},
            .color = GetColor() * (GetIntensity() * weight),
            .range = GetRange(),
            .type = isDirectional ? LightType::Directional : LightType::Point};
}

void Light::SetupVertexLight(int32_t index, float weight)
{
    // The stamp below has no weight in it, so a new weight has to be noted as a change before the
    // stamp is made.
    if (std::exchange(m_LastDeviceWeight, weight) != weight)
        NoteChange();

    GfxDevice& device = GetGfxDevice();
    // Enabled before the early return, as a matching stamp tells what the slot holds, not whether
    // it is on.
    device.EnableLight(index);
    const BindingStamp stamp{GetInstanceID(), m_Version};
    if (std::exchange(device.GetLightStamp(index), stamp) == stamp)
        return;

    VertexLight light = DescribeForDevice(weight);
    switch (GetType()) {
    case LightType::Directional: break;
    case LightType::Spot:
        light.type = LightType::Spot;
        light.spotDirection = {m_Direction, 0};
        light.spotAngle = GetSpotAngle();
        [[fallthrough]];
    case LightType::Point: light.quadraticAttenuation = GetQuadraticAttenuation(); break;
    // The stamp is already stored, so the same unsupported light logs again only after the slot's
    // stamp or its own version has changed.
    default: LogError("Unsupported light type"); light = {};
    }
    device.SetLight(index, light, KeepCache::Yes);
}

void Light::SetupPixelLight(const SceneSlot& object, const ColorRGBA& materialColor, const ColorRGBA& specularColor,
                            float weight)
{
    // A point light's cookie takes the place of its falloff texture, and leaves the falloff to the device's light.
    VertexLight light = DescribeForDevice(weight);
    if (m_Keyword == ShaderKeyword::PointCookie)
        light.quadraticAttenuation = GetQuadraticAttenuation();
    GetGfxDevice().SetLight(0, light, KeepCache::No);
    GetGfxDevice().EnableLight(0);

    using enum BuiltinVector;
    // The device gets the direction in which the light travels, but the shaders get the way back
    // to it: (0, -1, 0) becomes (0, 1, 0). With w at 0, the object's position has no effect on it.
    const Vector4f towardsLight = GetType() == LightType::Directional ? Vector4f(-m_Direction, 0) : light.position;
    m_Properties.SetBuiltinVector(ModelLightColor0, (light.color * materialColor).ToVector4());
    m_Properties.SetBuiltinVector(SpecularLightColor0, (light.color * specularColor).ToVector4());
    m_Properties.SetBuiltinVector(ObjectSpaceLightPos0, GetWorldToObject(object).MultiplyVector4(towardsLight));
    // The weight is applied here because GetColorAt is not given it, while light.color already
    // carries it. The colour is taken at the object's origin, not at the centre of its bounds.
    m_Properties.SetBuiltinVector(ObjectCenterModelLightColor0,
                                  (GetColorAt(object.matrix.GetPosition()) * weight).ToVector4());

    const Matrix4x4f objectToLight = m_WorldToLocal * object.matrix;
    m_Properties.SetBuiltinMatrix(BuiltinMatrix::Object2Light0, objectToLight);
    for (int32_t i = 0; i < m_LightTextureCount; ++i) {
        const Matrix4x4f objectToTexture = m_LocalToTexture[i] * objectToLight;
        m_Properties.GetTexEnvEntry(GetLightTextureName(i)).SetMatrix(objectToTexture);
        m_Properties.SetBuiltinMatrix(kLightTextureMatrices[i], objectToTexture);
    }

    std::ranges::for_each(kLightKeywords, ShaderKeywords::Disable);
    ShaderKeywords::Enable(m_Keyword);
    ShadeLang::SetGlobalProperties(ShadeLang::PropertyLevel::Light, &m_Properties);
}

void Light::SetupShadowReceiver(RenderTexture& shadowTexture, const ShadowMatrices& worldToShadow,
                                const ShadowSplits& splits, float shadowDistance)
{
    using Name = FastPropertyName;
    static const std::array kMatrices = {Name("_World2Shadow"), Name("_World2Shadow1"), Name("_World2Shadow2"),
                                         Name("_World2Shadow3")};
    static const std::array kOffsets = {Name("_ShadowOffsets0"), Name("_ShadowOffsets1"), Name("_ShadowOffsets2"),
                                        Name("_ShadowOffsets3")};
    static const Name kTexture("_ShadowMapTexture"), kData("_LightShadowData");
    static const Name kSplitsNear("_LightSplitsNear"), kSplitsFar("_LightSplitsFar");

    m_Properties.SetTexture(kTexture, &shadowTexture);
    for (size_t i = 0; i < kMatrices.size(); ++i)
        m_Properties.SetMatrix(kMatrices[i], worldToShadow[i]);
    // Five borders make four ranges: 0, 10, 30, 60, 100 give the near ends 0, 10, 30, 60 and the
    // far ends 10, 30, 60, 100.
    m_Properties.SetVector(kSplitsNear, {splits[0], splits[1], splits[2], splits[3]});
    m_Properties.SetVector(kSplitsFar, {splits[1], splits[2], splits[3], splits[4]});

    constexpr float kFadeStartShare = 0.8f; // shadows fade out over the last fifth of their distance
    const float fadeStart = kFadeStartShare * shadowDistance;
    const float fadeLength = shadowDistance - fadeStart;
    // The last two are the factor and offset of a linear fade. At a distance of 100 they are 0.05
    // and -4, which gives 0 at 80 and 1 at 100. The distance must be above 0.
    m_Properties.SetVector(kData,
                           {1 - GetShadows().m_Strength, 1 / shadowDistance, 1 / fadeLength, -fadeStart / fadeLength});

    const float halfX = 0.5f / static_cast<float>(shadowTexture.GetDataWidth());
    const float halfY = 0.5f / static_cast<float>(shadowTexture.GetDataHeight());
    for (size_t i = 0; i < kOffsets.size(); ++i)
        m_Properties.SetVector(kOffsets[i], {i % 2 == 0 ? -halfX : halfX, i < 2 ? -halfY : halfY, 0, 0});
}

void DisableVertexLights(int32_t first)
{
    GfxDevice& device = GetGfxDevice();
    for (int32_t i = first, count = GetGraphicsCaps().maxLights; i < count; ++i)
        device.DisableLight(i);
}

void ForgetVertexLights()
{
    GfxDevice& device = GetGfxDevice();
    for (int32_t i = 0; i < kMaxVertexLights; ++i)
        device.GetLightStamp(i) = {};
    // Both kinds of stamp have to go: with the set's stamp left in place, SetupObjectVertexLights
    // could return before any slot is compared. SentVertexLights never takes 0 for a match.
    device.GetLightSetStamp() = 0;
}

void SetupVertexLights(std::span<Light* const> lights)
{
    DisableVertexLights();
    // Shaders double what they compute, so the device is given half the ambient.
    GetGfxDevice().SetAmbient(GetRenderSettings().GetAmbientLight() * 0.5f);

    int32_t index = 0;
    for (Light* light : lights) {
        // A null entry uses up no slot, and lights beyond the device's room are dropped.
        if (light && index < GetGraphicsCaps().maxLights)
            light->SetupVertexLight(index++, 1);
    }
}

} // namespace Vorna
