#include "BuiltinResources/Shaders/Shadows.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::ShaderSources {
namespace {

constexpr int kMaxCascades = 4;
constexpr int kBlurTapCount = 8;
/// A neighbour whose depth differs by this share of a fragment's own no longer counts in the blur.
constexpr float kBlurDepthTolerance = 0.1f;
/// Just short of the largest distance that can be packed, so that what lies beyond a light's range does not shadow
/// itself.
constexpr float kFarthestInCube = 0.995f;

Value ShadowData()
{
    return Vector("_LightShadowData");
}

/// To one of four places half a texel away on both axes.
Value TapOffset(int tap)
{
    return Vector("_ShadowOffsets" + std::to_string(tap));
}

Value HalfTexel()
{
    // The last place lies half a texel along both positive axes.
    constexpr int kPositiveTap = 3;
    return TapOffset(kPositiveTap);
}

/// Direct3D has drawn each texel's content half a texel from where it is sampled.
Value ToTexelCentres(const Value& projected)
{
    return PerDevice(projected, projected + HalfTexel() * projected["w"]);
}

/// The light that is left, given the depths in the shadow map at one or four places.
Value Compare(const Value& casterDepths, const Value& ownDepth)
{
    const Value lights = IfNegative(casterDepths - ownDepth, ShadowData()["x"], 1);
    return lights.GetWidth() == 1 ? lights : Dot(lights, Value(0.25f)["xxxx"]);
}

Value CompareTaps(Softness softness, auto readCentre, auto readTap, const Value& ownDepth)
{
    if (softness == Softness::Hard)
        return Compare(readCentre(), ownDepth);
    return Compare(Join({readTap(0), readTap(1), readTap(2), readTap(3)}), ownDepth);
}

Value LookUpMap(const Value& place, Softness softness)
{
    const auto read = [](const Value& at) { return Sample({"_ShadowMapTexture"}, at)["x"]; };
    // What lies beyond the light's far plane must not be shadowed by the empty map.
    return CompareTaps(
        softness, [&] { return read(place["xy"]); }, [&](int tap) { return read(place["xy"] + TapOffset(tap)["xy"]); },
        Saturate(place["z"]));
}

Value FadeWithDistance(const Value& light, const Value& objectPosition)
{
    const Value fade = Interpolate(EyeDepth(objectPosition) * ShadowData()["z"] + ShadowData()["w"]);
    return Saturate(light + Saturate(fade));
}

/// For vertices.
Value FromPointLight(const Value& objectPosition)
{
    return WorldPosition(objectPosition)["xyz"] - Vector("_LightPositionRange")["xyz"];
}

Value AsShareOfRange(const Value& distance)
{
    return distance * Vector("_LightPositionRange")["w"];
}

/// In object space, the way that the light goes at a vertex. To move along a spot light's axis instead would shift a
/// caster sideways, and into its own light.
Value AlongLightRay(const Value& objectPosition)
{
    const Value axis = Vector("_LightDirectionBias")["xyz"];
    const Value isSpot =
        Dot(MatrixRow(kModelViewProjection, 3)["xyz"], axis); // only a perspective's w grows with depth
    const Value fromLight = FromPointLight(objectPosition);
    const Value ray = Transform("_World2Object", fromLight / Max(Length(fromLight), 0.001f));
    return Lerp(axis, ray, isSpot);
}

/// Moves the caster away from the light by the bias. What is nearer than the near plane is pressed flat against it.
Shading CastIntoMap(const std::optional<Value>& coverage, const Value& objectPosition)
{
    const Value bias = Vector("_LightDirectionBias")["w"];
    const Value clip = ClipPosition(Join({objectPosition["xyz"] + AlongLightRay(objectPosition) * bias, 1}));
    // A vertex behind a spot light is left alone: pressing it would tilt its whole triangle out of the map.
    const Value nearest = PerDevice(-clip["w"], 0) + Min(clip["w"], 0) * 1e6f;
    const Value clamped = Join({clip["xy"], Max(clip["z"], nearest), clip["w"]});
    return {DepthAsColor(clamped), coverage, clamped, false};
}

Shading CastIntoCube(const std::optional<Value>& coverage, const Value& objectPosition)
{
    const Value distance = Length(Interpolate(FromPointLight(objectPosition))) + Vector("_LightDirectionBias")["w"];
    return {.color = PackInFourBytes(AsShareOfRange(distance)), .coverage = coverage, .isFogged = false};
}

/// Gives the light that is left, 1, and the depth as a share of the shadow distance.
Shading Collect(const std::optional<Value>& coverage, const Value& objectPosition)
{
    const Value depth = Interpolate(EyeDepth(objectPosition));
    const Value isInCascade =
        IfNegative(depth - Vector("_LightSplitsNear"), 0, IfNegative(depth - Vector("_LightSplitsFar"), 1, 0));

    const Value world = WorldPosition(objectPosition);
    const auto placeIn = [&](int cascade) {
        const std::string matrix = "_World2Shadow" + (cascade == 0 ? "" : std::to_string(cascade));
        return Interpolate(ToTexelCentres(Transform(matrix, world))["xyz"]) *
               isInCascade[std::string(1, "xyzw"[cascade])];
    };
    Value place = placeIn(0);
    for (int cascade = 1; cascade < kMaxCascades; ++cascade)
        place = place + placeIn(cascade);

    const Value light = FadeWithDistance(LookUpMap(place, Softness::Hard), objectPosition);
    return {
        .color = Join({light, 1, PackInTwoBytes(depth * ShadowData()["y"])}), .coverage = coverage, .isFogged = false};
}

Shading Blur()
{
    const Sampler collected{"_MainTex", TextureKind::Screen};
    const Value place = TiledCoordinates("_MainTex");
    const Value size = Vector("_MainTex_ST")["xy"];
    const Value centre = Sample(collected, place);
    const Value depth = UnpackTwoBytes(centre["zw"]);
    const Value strictness = Value(1 / kBlurDepthTolerance) / Max(depth, 0.001f);

    // The second channel holds 1, and so sums up the weights.
    Value sum = centre["xy"];
    for (int index = 0; index < kBlurTapCount; ++index) {
        const Value tap = Sample(collected, place + size * Vector("_BlurOffsets" + std::to_string(index))["xy"]);
        const Value step = (UnpackTwoBytes(tap["zw"]) - depth) * strictness;
        sum = sum + tap["xy"] * Saturate(-step * step + 1);
    }
    return {.color = sum["x"] / sum["y"], .isFogged = false};
}

} // namespace

Value ReceiveMapShadow(Softness softness, const Value& objectPosition)
{
    const Value projected = Interpolate(ToTexelCentres(Transform("_World2Shadow", WorldPosition(objectPosition))));
    return FadeWithDistance(LookUpMap(projected["xyz"] / projected["w"], softness), objectPosition);
}

Value ReceiveCubeShadow(Softness softness, const Value& objectPosition)
{
    const Value fromLight = Interpolate(FromPointLight(objectPosition));
    const Value distance = Length(fromLight);
    const Value spread = distance * HalfTexel()["x"];
    const Value corners[] = {Literal({2, 2, 2}), Literal({-2, -2, 2}), Literal({-2, 2, -2}), Literal({2, -2, -2})};

    const auto read = [](const Value& direction) {
        return UnpackFourBytes(Sample({"_ShadowMapTexture", TextureKind::Cube}, direction));
    };
    // A texel spans more depth the farther away it is, so the allowance for that grows with the spread.
    return FadeWithDistance(CompareTaps(
                                softness, [&] { return read(fromLight); },
                                [&](int tap) { return read(fromLight + corners[tap] * spread); },
                                Min(AsShareOfRange(distance + spread * -4), kFarthestInCube)),
                            objectPosition);
}

Value ReceiveScreenShadow(const Value& objectPosition)
{
    const Value clip = ClipPosition(objectPosition);
    const Value upright = Join({clip["x"], clip["y"] * Vector("_ProjectionParams")["x"]});
    const Value place = (upright + clip["w"]) * (Vector("_ShadowMapTexture_ST")["xy"] * 0.5f);
    const Value projected = ToTexelCentres(Join({place, 0, clip["w"]}));
    return SampleProjected({"_ShadowMapTexture", TextureKind::Screen}, Interpolate(projected))["x"];
}

std::string WriteShadowPasses(const std::optional<Value>& coverage, const std::optional<Value>& movedPosition)
{
    const Value objectPosition = movedPosition.value_or(ObjectPosition());
    Shading intoCube = CastIntoCube(coverage, objectPosition);
    Shading collect = Collect(coverage, objectPosition);
    // Left alone, vertices land where the object's passes without programs put them.
    if (movedPosition)
        intoCube.position = collect.position = ClipPosition(*movedPosition);
    const Variant casters[] = {{{"SHADOWS_NATIVE"}, CastIntoMap(coverage, objectPosition)},
                               {{"SHADOWS_CUBE"}, intoCube}};
    return R"(Pass { Name "ShadowCaster" Tags { "LightMode" = "ShadowCaster" } Fog { Mode Off } Cull Off )" +
           WritePrograms(casters) + "}\n" +
           R"(Pass { Name "ShadowCollector" Tags { "LightMode" = "ShadowCollector" } Fog { Mode Off } )" +
           WritePrograms(collect) + "}\n";
}

std::string WriteShadowBlurShader()
{
    return R"(
        Properties { _MainTex ("Collected shadows", Any) = "white" {} }
        Category {
            ZTest Always ZWrite Off Cull Off Fog { Mode Off }
            SubShader { Pass { )" +
           WritePrograms(Blur()) + R"( } }
            SubShader { Pass { SetTexture [_MainTex] { combine texture } } }
        }
    )";
}

} // namespace Vorna::ShaderSources
