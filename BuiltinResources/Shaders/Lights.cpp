/*
 * Builds shader expressions for how much of a light gets to a fragment, for pairings of a light
 * kind with a shadow kind. A light's strength comes first, from its falloff or cookie or as a
 * plain 1, and is then multiplied by the shadow term that Shadows supplies. Each product is listed
 * with the keywords that select it, and callers turn the entries into program variants. The order
 * of the list matters as much as its contents, since the first of equal matches wins.
 */
#include "BuiltinResources/Shaders/Lights.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "BuiltinResources/Shaders/Shadows.h"

namespace Vorna::ShaderSources {
namespace {

Value LightTextureCoordinates(const Value& objectPosition)
{
    return Transform("_SpotlightProjectionMatrix0", objectPosition);
}

Value LookUpLightTexture(TextureKind kind, const Value& objectPosition)
{
    return Sample({"_LightTexture0", kind}, Interpolate(LightTextureCoordinates(objectPosition)["xyz"]))["w"];
}

Value Spot(const Value& objectPosition)
{
    const Value alongAxis = Interpolate(Transform("_SpotlightProjectionMatrixB0", objectPosition)["xy"]);
    // The division by w has to wait for the fragment, as a quotient taken at the vertices would
    // not interpolate correctly in perspective.
    const Value cookie = SampleProjected({"_LightTexture0"}, Interpolate(LightTextureCoordinates(objectPosition)));
    return cookie["w"] * Sample({"_LightTextureB0"}, alongAxis)["w"];
}

/// The cookie takes the place of the falloff texture, so the falloff is that of the device's light.
Value PointWithCookie(const Value& objectPosition)
{
    const Value quadraticFactor = Vector(kFirstLightAttenuation)["z"];
    // The factor is the same at each vertex, so it passes through interpolation unchanged in the
    // spare fourth component.
    const Value handedOn = Interpolate(Join({LightTextureCoordinates(objectPosition)["xyz"], quadraticFactor}));
    const Value fromLight = handedOn["xyz"];
    const Value cookie = Sample({"_LightTexture0", TextureKind::Cube}, fromLight);
    // The added 1 keeps the divisor from reaching 0 at the light itself. A squared length of 1
    // with a factor of 25 leaves 1/26 of the cookie.
    return cookie["w"] / (Dot(fromLight, fromLight) * handedOn["w"] + 1);
}

struct ShadowKind {
    std::vector<std::string_view> keywords;
    Value (*receive)(const Value& objectPosition);
};

// Of variants that match equally the first wins. So a hard shadow comes before its soft twin, and the screen's shadows,
// which are blurred beforehand and have no twin, before any soft one.
const ShadowKind kScreen{{"SHADOWS_SCREEN"}, [](const Value& at) { return ReceiveScreenShadow(at); }};
const ShadowKind kHardMap{{"SHADOWS_NATIVE"}, [](const Value& at) { return ReceiveMapShadow(Softness::Hard, at); }};
const ShadowKind kSoftMap{{"SHADOWS_NATIVE", "SHADOWS_PCF4"},
                          [](const Value& at) { return ReceiveMapShadow(Softness::Soft, at); }};
const ShadowKind kHardCube{{"SHADOWS_CUBE"}, [](const Value& at) { return ReceiveCubeShadow(Softness::Hard, at); }};
const ShadowKind kSoftCube{{"SHADOWS_CUBE", "SHADOWS_PCF4"},
                           [](const Value& at) { return ReceiveCubeShadow(Softness::Soft, at); }};

struct LightKind {
    std::string_view keyword;
    Value strength;
    std::vector<ShadowKind> shadows;
};

} // namespace

// Gives six variants without shadows and, if shadows are received, fourteen more with them.
std::vector<LightVariant> ListLightVariants(bool receivesShadows, const Value& objectPosition)
{
    const LightKind lights[] = {
        {"DIRECTIONAL", 1, {kScreen, kHardMap, kSoftMap}},
        {"DIRECTIONAL_COOKIE", LookUpLightTexture(TextureKind::Flat, objectPosition), {kScreen, kHardMap, kSoftMap}},
        {"SPOT", Spot(objectPosition), {kHardMap, kSoftMap}},
        {"POINT", LookUpLightTexture(TextureKind::Volume, objectPosition), {kHardCube, kSoftCube}},
        {"POINT_COOKIE", PointWithCookie(objectPosition), {kHardCube, kSoftCube}},
        {"POINT_NOATT", 1, {kHardCube, kSoftCube}},
    };

    std::vector<LightVariant> variants;
    for (const LightKind& light : lights)
        variants.push_back({{light.keyword, "SHADOWS_OFF"}, light.strength});
    if (!receivesShadows)
        return variants;
    for (const LightKind& light : lights) {
        // Taken by copy, because the light's keyword is put in front: "SPOT" with the soft map
        // gives SPOT, SHADOWS_NATIVE, SHADOWS_PCF4.
        for (auto [keywords, receive] : light.shadows) {
            keywords.insert(keywords.begin(), light.keyword);
            variants.push_back({keywords, light.strength * receive(objectPosition)});
        }
    }
    return variants;
}

} // namespace Vorna::ShaderSources
