/*
 * Checks shader programs by drawing with them. Each test composes an expression, Run wraps its
 * programs in a shader and fills the window with one triangle, and the colour at the centre is
 * compared with the value worked out by hand. The death tests need no device, since building or
 * writing the expression already ends the program.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/Pictures/DeviceWindow.h"
#include "Tests/Support/Resources/EngineWithResources.h"
#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::Emitter {
namespace {

class EmittedPrograms : public PictureFixture {
protected:
    /// Fills the window. The property "_A" is (0.2, 0.4, 0.6, 0.8), the texture coordinates are (0.25, 0.75) and the
    /// vertex colour is (0.1, 0.3, 0.5, 0.7).
    ColorRGBA Run(const Shading& shading)
    {
        Material& material = *Material::CreateMaterialFromSource(
            R"-(Shader "Test" { Properties { _A ("", Vector) = (0.2, 0.4, 0.6, 0.8) _Half ("", Float) = 0.5 }
                                SubShader { Pass { ZTest Always Cull Off )-" +
            WritePrograms(shading) + "} } }");
        GfxDevice& device = GetGfxDevice();
        device.SetProjectionMatrix({});
        device.SetWorldMatrix({});
        EXPECT_TRUE(material.SetPass(0));
        device.ImmediateBegin(ImmediatePrimitive::Triangles);
        // Set once before the vertices, so the three corners share these values and interpolation
        // gives the same result all over the triangle.
        device.ImmediateTexCoordAll(0.25f, 0.75f, 0);
        device.ImmediateColor(0.1f, 0.3f, 0.5f, 0.7f);
        // One triangle covers the whole range from -1 to 1 in both directions: its long edge from
        // (3, -1) to (-1, 3) passes through (1, 1).
        for (const Vector2f corner : {Vector2f(-1, -1), Vector2f(3, -1), Vector2f(-1, 3)})
            device.ImmediateVertex(corner.x, corner.y, 0);
        device.ImmediateEnd();
        return m_Window.Capture().GetCenter();
    }

    EngineWithResources engine;
};
VORNA_ON_EVERY_BACK_END(EmittedPrograms);

TEST_P(EmittedPrograms, ComputeWhatTheExpressionSays)
{
    const Value a = Vector("_A");
    const Value uv = Input(Attribute::TexCoord0);
    // PerDevice takes its first value on OpenGL, which gives x = 0.2, and otherwise the second,
    // whose reversed order puts w = 0.8 in front.
    const float onThisDevice = GetParam().renderer == RendererKind::OpenGL ? 0.2f : 0.8f;
    // The expected colours follow from _A. Saturate(a * 2) + -a, for example, is (0.4, 0.8, 1) -
    // (0.2, 0.4, 0.6) = (0.2, 0.4, 0.4), where the third component was clamped from 1.2.
    const std::pair<Value, ColorRGBA> kCases[] = {
        {a["wxz"], {0.8f, 0.2f, 0.6f}},
        {Join({a["w"], a["yx"] * Float("_Half")}), {0.8f, 0.2f, 0.1f}},
        {1 - a * a, {0.96f, 0.84f, 0.64f}},
        {Saturate(a * 2) + -a, {0.2f, 0.4f, 0.4f}},
        {IfNegative(a - 0.5f, 1, a), {1, 1, 0.6f}},
        {Join({Length(a["zw"]) / 2, Power(a["w"], 2), Fraction(a["z"] * 2)}), {0.5f, 0.64f, 0.2f}},
        {Cross(Literal({1, 0, 0}), -a["xzy"]) + 0.6f, {0.6f, 1, 0}},
        {Interpolate(Join({uv["yx"], Max(uv["x"], a["y"])})), {0.75f, 0.25f, 0.4f}},
        {-PerDevice(-a, -a["wzyx"])["xxx"], {onThisDevice, onThisDevice, onThisDevice}},
        {Interpolate(Input(Attribute::Color)["wzx"]), {0.7f, 0.5f, 0.1f}},
        // Angles of either sign, and many turns away.
        {Interpolate(Sine(Literal({0.5236f, 2.618f, -20.42f})) * 0.5f + 0.5f), {0.75f, 0.75f, 0}},
        {Sine(a["xyz"] * 5), {0.8415f, 0.9093f, 0.1411f}},
    };
    for (int index = 0; const auto& [value, expected] : kCases) {
        SCOPED_TRACE(index++);
        EXPECT_THAT(Run({value}), IsColor(expected));
    }
}

TEST_P(EmittedPrograms, DropFragmentsWithoutCoverage)
{
    const Value a = Vector("_A");
    // Coverage is 0.6 - 0.5 = 0.1, so the white fragment is kept.
    EXPECT_THAT(Run({1, a["z"] - 0.5f}), IsColor(ColorRGBA::kWhite));
    // Coverage is 0.4 - 0.5 = -0.1, so the black fragment must be dropped and leave the white
    // background.
    EXPECT_THAT(Run({0, a["y"] - 0.5f}), IsColor(ColorRGBA::kWhite));
}

TEST(ShaderEmitterDeathTest, RefusesWhatNoDeviceCouldRun)
{
    Value endless = Vector("_A");
    // Each turn wraps the value of the turn before, which makes a chain of 65 operations that
    // cannot be shortened to one.
    for (int step = 0; step < 65; ++step)
        endless = Fraction(endless);
    EXPECT_DEATH(WritePrograms({endless}), "too many instructions");
    EXPECT_DEATH(WritePrograms({Input(Attribute::Normal)}), "must be interpolated");
    EXPECT_DEATH(WritePrograms({Interpolate(Sample({"_MainTex"}, 0))}), "only a fragment");
    // The addition itself refuses operands of different widths, before any program is written.
    EXPECT_DEATH(Vector("_A") + Input(Attribute::Normal), "widths");
}

} // namespace
} // namespace Vorna::Emitter
