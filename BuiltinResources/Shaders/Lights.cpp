#include "BuiltinResources/Shaders/Lights.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "BuiltinResources/Shaders/Shadows.h"

namespace Vorna::ShaderSources {
namespace {

Value LightTextureCoordinates()
{
    return Transform("_SpotlightProjectionMatrix0", ObjectPosition());
}

Value LookUpLightTexture(TextureKind kind)
{
    return Sample({"_LightTexture0", kind}, Interpolate(LightTextureCoordinates()["xyz"]))["w"];
}

Value Spot()
{
    const Value alongAxis = Interpolate(Transform("_SpotlightProjectionMatrixB0", ObjectPosition())["xy"]);
    const Value cookie = SampleProjected({"_LightTexture0"}, Interpolate(LightTextureCoordinates()));
    return cookie["w"] * Sample({"_LightTextureB0"}, alongAxis)["w"];
}

/// The cookie takes the place of the falloff texture, so the falloff is that of the device's light.
Value PointWithCookie()
{
    const Value quadraticFactor = Vector(kFirstLightAttenuation)["z"];
    const Value handedOn = Interpolate(Join({LightTextureCoordinates()["xyz"], quadraticFactor}));
    const Value fromLight = handedOn["xyz"];
    const Value cookie = Sample({"_LightTexture0", TextureKind::Cube}, fromLight);
    return cookie["w"] / (Dot(fromLight, fromLight) * handedOn["w"] + 1);
}

struct ShadowKind {
    std::vector<std::string_view> keywords;
    Value (*receive)();
};

// Of variants that match equally the first wins. So a hard shadow comes before its soft twin, and the screen's shadows,
// which are blurred beforehand and have no twin, before any soft one.
const ShadowKind kScreen{{"SHADOWS_SCREEN"}, ReceiveScreenShadow};
const ShadowKind kHardMap{{"SHADOWS_NATIVE"}, [] { return ReceiveMapShadow(Softness::Hard); }};
const ShadowKind kSoftMap{{"SHADOWS_NATIVE", "SHADOWS_PCF4"}, [] { return ReceiveMapShadow(Softness::Soft); }};
const ShadowKind kHardCube{{"SHADOWS_CUBE"}, [] { return ReceiveCubeShadow(Softness::Hard); }};
const ShadowKind kSoftCube{{"SHADOWS_CUBE", "SHADOWS_PCF4"}, [] { return ReceiveCubeShadow(Softness::Soft); }};

struct LightKind {
    std::string_view keyword;
    Value strength;
    std::vector<ShadowKind> shadows;
};

} // namespace

std::vector<LightVariant> ListLightVariants(bool receivesShadows)
{
    const LightKind lights[] = {
        {"DIRECTIONAL", 1, {kScreen, kHardMap, kSoftMap}},
        {"DIRECTIONAL_COOKIE", LookUpLightTexture(TextureKind::Flat), {kScreen, kHardMap, kSoftMap}},
        {"SPOT", Spot(), {kHardMap, kSoftMap}},
        {"POINT", LookUpLightTexture(TextureKind::Volume), {kHardCube, kSoftCube}},
        {"POINT_COOKIE", PointWithCookie(), {kHardCube, kSoftCube}},
        {"POINT_NOATT", 1, {kHardCube, kSoftCube}},
    };

    std::vector<LightVariant> variants;
    for (const LightKind& light : lights)
        variants.push_back({{light.keyword, "SHADOWS_OFF"}, light.strength});
    if (!receivesShadows)
        return variants;
    for (const LightKind& light : lights) {
        for (auto [keywords, receive] : light.shadows) {
            keywords.insert(keywords.begin(), light.keyword);
            variants.push_back({keywords, light.strength * receive()});
        }
    }
    return variants;
}

} // namespace Vorna::ShaderSources
