/*
 * Works out, as shader expressions, what a surface sends to the camera from one pixel light or
 * from its surroundings. Both entry points first examine the surface, which gives its colour,
 * normal and direction to the camera at a fragment. Directions are compared in a single shading
 * space, so whatever joins them must be brought there first. The light's falloff, cookie and
 * shadow are multiplied in last, one variant for each.
 */
#include "BuiltinResources/Shaders/Surface.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "BuiltinResources/Shaders/Lights.h"

namespace Vorna::ShaderSources {
namespace {

/// The exponent of a highlight at a shininess of 1, as in fixed-function lighting.
constexpr float kSharpestHighlight = 128;

// Directions at a vertex, in the space of the object.

Value ToCamera()
{
    return Vector("_ObjectSpaceCameraPos")["xyz"] - ObjectPosition()["xyz"];
}

/// The space in which a surface is shaded: along its texture where it has a relief, else the object's own.
class ShadingSpace {
public:
    explicit ShadingSpace(Relief relief) : m_FollowsTexture(relief != Relief::None) {}

    // Reads vertex inputs, so it is applied at the vertex and the result interpolated. The three
    // dot products are the direction's components along tangent, bitangent and normal.
    Value FromObject(const Value& direction) const
    {
        if (!m_FollowsTexture)
            return direction;
        return Join({Dot(m_Tangent["xyz"], direction), Dot(m_Bitangent, direction), Dot(m_Normal, direction)});
    }

    // Carries the matrix rows into the shading space instead of the direction out of it. A dot
    // product is the same in both spaces as long as the tangent, bitangent and normal are
    // perpendicular unit vectors.
    Value ToWorld(const Value& directionAtFragment) const
    {
        const auto along = [&](int axis) {
            return Dot(Interpolate(FromObject(MatrixRow("_Object2World", axis)["xyz"])), directionAtFragment);
        };
        return Join({along(0), along(1), along(2)});
    }

private:
    bool m_FollowsTexture;
    Value m_Normal = Input(Attribute::Normal);
    Value m_Tangent = Input(Attribute::Tangent);
    // Must be declared after the normal and the tangent, which it is initialised from. A tangent w
    // of -1 flips it, as mirrored texture coordinates need.
    Value m_Bitangent = Cross(m_Normal, m_Tangent["xyz"]) * m_Tangent["w"];
};

/// The surface at one fragment. Directions have unit length, and are in the shading space.
struct SurfacePoint {
    ShadingSpace space;
    Value color;
    Value normal;
    Value toCamera;
};

// Changes the colour but keeps the main texture's alpha, which later serves as opacity and gloss.
// A detail of 0.5 is neutral, since it is doubled to 1.
Value ApplyLayer(Layer layer, const Value& color)
{
    if (layer == Layer::Detail)
        return Join({color["xyz"] * SampleTiled("_Detail")["xyz"] * 2, color["w"]});
    if (layer == Layer::Decal) {
        const Value decal = SampleTiled("_DecalTex");
        return Join({Lerp(color["xyz"], decal["xyz"], decal["w"]), color["w"]});
    }
    return color;
}

SurfacePoint Examine(const Surface& surface)
{
    const ShadingSpace space(surface.relief);
    const Value toCamera = Normalize(Interpolate(space.FromObject(ToCamera())));

    Value colorPlace = TiledCoordinates("_MainTex");
    Value bumpPlace = TiledCoordinates("_BumpMap");
    if (surface.relief == Relief::Parallax) {
        // A height of 0.5 moves nothing. At a height of 1 and a _Parallax of 0.03 the shift is
        // 0.015 times the sideways part of the view, so none when seen head-on.
        const Value height = Sample({"_ParallaxMap"}, bumpPlace)["w"] - 0.5f;
        const Value shift = toCamera["xy"] * (height * Float("_Parallax"));
        colorPlace = colorPlace + shift;
        bumpPlace = bumpPlace + shift;
    }

    // Taking off 0.5 centres the stored range on zero; the scale does not matter, as the normal is
    // normalised below. So (0.5, 0.5, 1) becomes (0, 0, 1).
    const Value normal = surface.relief == Relief::None ? Interpolate(Input(Attribute::Normal))
                                                        : Sample({"_BumpMap"}, bumpPlace)["xyz"] - 0.5f;
    return {space, ApplyLayer(surface.layer, Sample({"_MainTex"}, colorPlace)), Normalize(normal), toCamera};
}

/// What the surface sends to the camera of a light that reaches it undiminished.
Value Reflect(const Surface& surface, const SurfacePoint& point)
{
    const Value toLight = Normalize(Interpolate(point.space.FromObject(ObjectSpaceToLight())));
    // Per vertex, both directions stay in object space and the relief has no part in the diffuse
    // light, though the highlight below still uses the fragment's normal.
    const Value facing = surface.lighting == Lighting::ShadedPerVertex
                             ? Interpolate(Max(Dot(Input(Attribute::Normal), Normalize(ObjectSpaceToLight())), 0))
                             : Saturate(Dot(point.normal, toLight));
    const Value diffuse = point.color["xyz"] * Vector("_ModelLightColor0")["xyz"] * facing;
    if (!surface.isShiny)
        return diffuse;

    const Value halfway = Normalize(toLight + point.toCamera);
    const Value highlight = Power(Saturate(Dot(point.normal, halfway)), Float("_Shininess") * kSharpestHighlight);
    // Picks the alpha where the surface faces the light and 0 where it does not, so no highlight
    // shows on the dark side.
    const Value gloss = IfNegative(-facing, point.color["w"], 0);
    return diffuse + Vector("_SpecularLightColor0")["xyz"] * (highlight * gloss);
}

} // namespace

std::vector<Variant> ShadeWithPixelLight(const Surface& surface)
{
    const SurfacePoint point = Examine(surface);
    const Value reflected = Reflect(surface, point);
    const Value alpha = point.color["w"] * Vector("_Color")["w"];

    std::vector<Variant> variants;
    // Transparent surfaces ask for no shadowed variants, just as they are given no shadow passes.
    for (const auto& [keywords, strength] : ListLightVariants(surface.opacity != Opacity::Transparent))
        variants.push_back({keywords, {Join({reflected * (strength * 2), alpha})}});
    return variants;
}

Shading ShadeReflection(const Surface& surface)
{
    const SurfacePoint point = Examine(surface);
    // The view direction mirrored about the normal; seen head-on, it is the normal itself.
    const Value mirrored = point.normal * (Dot(point.normal, point.toCamera) * 2) - point.toCamera;
    const Value surroundings = Sample({"_Cube", TextureKind::Cube}, point.space.ToWorld(mirrored));
    return {surroundings * Vector("_ReflectColor") * point.color["w"]};
}

} // namespace Vorna::ShaderSources
