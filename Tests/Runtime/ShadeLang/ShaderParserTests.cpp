/*
 * Checks the parser from shader text to finished model. Most tests wrap a fragment of text through
 * Parse or ParsePass, which demand an empty log, and then inspect the passes, properties, stages
 * or variants that come out. Values in brackets stay references, so they are read through the
 * fixture's material while its shader is current, and parsing has to leave that current shader in
 * place. The last tests call ParseShader directly, because they expect failures and compare the
 * logged message.
 */
#include "Runtime/ShadeLang/Parser/ShaderParser.h"
#include "Runtime/ShadeLang/SpecialPasses.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Runtime/ShadeLang/ModelFixture.h"

namespace Vorna::ShadeLang {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Parser : public ModelFixture {
protected:
    // Wraps the body in a named shader and keeps the result in the fixture. The next call replaces
    // it, so references taken from an earlier result must not be used afterwards.
    IntShader& Parse(const std::string& body)
    {
        m_Parsed = ParseShader("Shader \"Test\" {" + body + "}");
        // Checked before the assertion, so a syntax error is reported with its text before a null
        // result stops the test.
        EXPECT_THAT(log.Take(), IsEmpty());
        VORNA_ASSERT(m_Parsed);
        return *m_Parsed;
    }

    // Returns the first pass of the only subshader. It stays valid just until the next Parse or
    // ParsePass.
    Pass& ParsePass(const std::string& body)
    {
        return Parse("SubShader { Pass {" + body + "} }").GetSubShader(0).GetPass(0);
    }

private:
    std::unique_ptr<IntShader> m_Parsed;
};

TEST_F(Parser, ReadsEveryRenderStateCommand)
{
    material.SetFloat(kAmount, 0.25f);
    material.SetVector(kColor, {1, 2, 3, 4});
    // The material and fog values run from 1 to 9, so a value that lands in the wrong field shows
    // up in the comparison below. Two Material blocks are given to show that the second adds to
    // the first and does not reset it.
    const Pass& pass = ParsePass(R"(
        Name "Base" LOD 250.9 TexCount 2 ShadeModel Smooth Color [_Color] BlendColor (0, [_Amount], -.5)
        Lighting On AlphaToMask True SeparateSpecular On ZTest Greater ZWrite Off ColorMaterial Emission ColorMask GA
        AlphaTest LEqual [_Amount] Cull Front Blend SrcAlpha AppDstAdd Offset -1, 2
        Material { Ambient (1,0,0,0) Diffuse (2,0,0) Specular (3,0,0) } Material { Emission (4,0,0) Shininess 5 }
        Fog { Mode Exp2 Color (6,0,0) Density 7 Range 8, 9 }
        BindChannels { Bind "Vertex", vertex Bind "tangent", attr14 })");

    const RenderState& s = pass.GetRenderState();
    // Pass names are stored in upper case.
    EXPECT_EQ(pass.GetName(), "BASE");
    // A fractional LOD is cut off, not rounded: 250.9 becomes 250.
    EXPECT_EQ(pass.GetLOD(), 250);
    EXPECT_EQ(s.constantColor.Get(), Vector4f(1, 2, 3, 4));
    // The second component comes from the material's _Amount, and the missing fourth one becomes
    // 1.
    EXPECT_EQ(s.blendColor.Get(), Vector4f(0, 0.25f, -0.5f, 1));
    EXPECT_TRUE(s.lighting && s.alphaToCoverage && s.separateSpecular);
    EXPECT_EQ(std::tuple(s.depthTest, s.depthWrite, s.colorMaterial, s.colorMask),
              std::tuple(CompareFunction::Greater, DepthWriteMode::Off, ColorMaterialMode::Emission,
                         ColorWriteMask::Green | ColorWriteMask::Alpha));
    EXPECT_EQ(std::tuple(s.alphaTest, s.cull, s.sourceBlend, s.destinationBlend, s.fog.mode),
              std::tuple(CompareFunction::LessEqual, CullMode::Front, BlendFactor::SrcAlpha, BlendFactor::DstOverride,
                         FogMode::Exp2));
    EXPECT_THAT((std::array{s.alphaReference.Get(), s.offsetFactor.Get(), s.offsetUnits.Get()}),
                ElementsAre(0.25f, -1, 2));
    EXPECT_THAT((std::array{s.material.ambient.Get().x, s.material.diffuse.Get().x, s.material.specular.Get().x,
                            s.material.emission.Get().x, s.material.shininess.Get(), s.fog.color.Get().x,
                            s.fog.density.Get(), s.fog.start.Get(), s.fog.end.Get()}),
                ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(pass.GetChannels().GetSource(AttributeTarget(14)), VertexChannel::Tangent);
}

TEST_F(Parser, HandsStateDownButNotSideways)
{
    const IntShader& parsed = Parse(R"(
        Category { Cull Off Blend One One AlphaTest Less 1 Tags { Kind = Early "KIND" = "Outer" }
            Category { ZWrite Off SubShader { Pass { Blend Off AlphaTest Off Tags { kind = Inner } } Pass {} } } }
        SubShader { Pass {} })");

    const Pass& first = parsed.GetSubShader(0).GetPass(0);
    EXPECT_EQ(first.GetRenderState().cull, CullMode::Off);
    EXPECT_EQ(first.GetRenderState().depthWrite, DepthWriteMode::Off);
    // Blend Off in the pass replaces the inherited Blend One One, whose destination factor would
    // be One.
    EXPECT_EQ(first.GetRenderState().destinationBlend, BlendFactor::Zero);
    EXPECT_EQ(first.GetRenderState().alphaTest, CompareFunction::Disabled);
    // Tag keys ignore case, and within one block the later value wins, so "Outer" replaces Early.
    // Between blocks it is the other way round from render state: the pass cannot override the tag
    // of its category.
    EXPECT_EQ(first.GetTags().at("kind"), "Outer");
    // The second pass still gets the category's blending, so what the first pass changed did not
    // leak into it.
    EXPECT_EQ(parsed.GetSubShader(0).GetPass(1).GetRenderState().destinationBlend, BlendFactor::One);
    // The second subshader stands outside the category and therefore has the default culling.
    EXPECT_EQ(parsed.GetSubShader(1).GetPass(0).GetRenderState().cull, CullMode::Back);
    EXPECT_EQ(GetCurrentShader(), &shader);
}

TEST_F(Parser, PacksEveryCombinerForm)
{
    // Each word holds, from the top byte down, the scale, the first source, the operation and the
    // last source. Sources are previous 0, texture 1, constant 2 and primary 3, plus 4 for alpha
    // and 8 for "one -". So "texture * primary double" gives 02 01 01 03. Forms with three sources
    // put the middle one into the operation byte: lerp with "one - constant" is 80 + 8 + 2 = 8a.
    const std::tuple<std::string, uint32_t, uint32_t> kCases[] = {
        {"", 0x01010000, 0x01050004},
        {"Combine one - texture", 0x01090000, 0x01090000},
        {"Combine texture * primary double", 0x02010103, 0x02010103},
        {"Combine texture * primary, texture quad", 0x01010103, 0x04050004},
        {"Combine texture + constant alpha, previous +- primary", 0x01010206, 0x01040307},
        {"Combine texture - one - previous, one - texture - primary", 0x01010408, 0x010d0407},
        {"Combine texture dot3 primary, texture dot3rgba constant", 0x01010603, 0x01050706},
        {"Combine texture lerp (one - constant) primary, texture * primary + constant", 0x01018a03, 0x0105a306},
        {"Combine texture * constant +- primary quad, primary * texture - previous", 0x0401c203, 0x0107e104},
        {"Combine texture lerp (primary alpha) previous", 0x01018700, 0x01018700},
        {"Combine previous * one - constant alpha + texture, previous lerp (texture alpha) constant", 0x0100ae01,
         0x01048506},
    };
    for (const auto& [text, color, alpha] : kCases) {
        const TextureCombinerDesc& stage = ParsePass("SetTexture [_MainTex] {" + text + "}").GetStages()[0];
        EXPECT_EQ(stage.color.GetBits(), color) << text;
        // A lone combiner is used unchanged for both halves. A separate alpha half gets the alpha
        // bit on its first and last source, so "texture quad" after the comma gives 04 05 00 04.
        EXPECT_EQ(stage.alpha.GetBits(), alpha) << text;
    }

    const auto stages =
        ParsePass("SetTexture [_A] SetTexture [_MainTex] { Matrix [_Projector] ConstantColor (0,1,0) }").GetStages();
    ASSERT_EQ(stages.size(), 2);
    // Only a stage that sets ConstantColor itself is marked as using a constant.
    EXPECT_FALSE(stages[0].usesConstant);
    EXPECT_TRUE(stages[1].usesConstant);
    EXPECT_EQ(stages[1].binding.textureName, kMainTex);
    EXPECT_EQ(stages[1].binding.matrixName, kProjector);
}

TEST_F(Parser, ReadsProperties)
{
    const IntShader& parsed = Parse(R"(
        Properties {
            _Color ("Tint", Color) = (1, 0, .5)  _Four ("", Float) = (1, 2, 3, 4)
            _Amount ("", static Range (-1, 3)) = 2
            _MainTex ("", 2D) = "white" { Rect TexGen SphereMap LightmapMode Matrix { Translate (4,5,6) Scale (1,2,3) } }
            _Cube ("", Cube) = "" { Matrix [_Projector] }  _Bare ("", Any) = ""
        }
        SubShader { Pass {} })");

    const PropertyDeclarations& properties = parsed.GetPropertyDeclarations();
    // Six properties are declared, but the static one goes into its own list, which also moves
    // _MainTex up to index 2.
    ASSERT_EQ(properties.size(), 5);
    EXPECT_EQ(properties[0].description, "Tint");
    EXPECT_EQ(properties[0].vector, Vector4f(1, 0, 0.5f, 1));
    // The value decides the kind here: four numbers make a vector even though the type says Float.
    EXPECT_EQ(properties[1].kind, PropertyKind::Vector);
    const PropertyDeclaration& range = parsed.GetStaticPropertyDeclarations().at(0);
    EXPECT_EQ(std::tuple(range.name, range.rangeMin, range.number, range.rangeMax), std::tuple(kAmount, -1, 2, 3));

    const TexEnvDesc& texture = properties[2].texture;
    // Rect inside the braces changes the dimension in use, while the declared one stays 2D.
    EXPECT_EQ(std::tuple(texture.declaredDimension, texture.dimension, texture.texGen),
              std::tuple(TextureDimension::Tex2D, TextureDimension::Rect, TexGenMode::SphereMap));
    EXPECT_EQ(texture.defaultTextureName.GetName(), "white");
    EXPECT_TRUE(texture.usesLightmap && texture.hasMatrix);
    // The scale is applied first and the translation after it, so y becomes 2 * y + 5. The reverse
    // order would give an offset of 10.
    EXPECT_EQ(texture.matrix.GetRow(1), Vector4f(0, 2, 0, 5));
    EXPECT_EQ(properties[3].texture.matrixName, kProjector);
}

TEST_F(Parser, BuildsOnlyTheVariantsForTheDevice)
{
    material.SetVector(kColor, {1, 2, 3, 4});
    // The d3d9 variant is skipped without reading its contents as a program, so its nonsense
    // binding raises no error. Variants without a device name are taken as well.
    Pass& pass = ParsePass(R"(Program "" {
        SubProgram "d3d9 " { Bind "nonsense", vertex "gibberish" }
        SubProgram "opengl " { "!!ARBvp1.0 plain" }
        SubProgram { Keywords { "POINT" } Bind "normal", normal Local 3, [_Color] Matrix 5, [_M] "!!ARBvp1.0 point" }
        SubProgram { SetTexture [_MainTex] {2D} "!!ARBfp1.0" } })");
    // The three are plain, point and the fragment program.
    EXPECT_EQ(device->compiledPrograms.size(), 3);
    // The binding comes from the point variant, yet it is already part of the pass before that
    // variant has been chosen.
    EXPECT_TRUE(pass.GetChannels().IsBound(VertexTarget::Normal));

    pass.Apply();
    // POINT is still off, so both vertex variants have no enabled keyword and the first one is
    // bound.
    EXPECT_EQ(device->state.vertexProgram.text, "!!ARBvp1.0 plain");
    EXPECT_EQ(device->GetProgramTextureCount(), 1);
    ShaderKeywords::Enable(ShaderKeyword::Point);
    pass.Apply();
    EXPECT_EQ(device->state.vertexProgram.text, "!!ARBvp1.0 point");
    // Local 3 is filled from the material's colour when the pass is applied.
    EXPECT_EQ(device->state.vertexProgram.vectors.at(3), Vector4f(1, 2, 3, 4));
    EXPECT_TRUE(device->state.vertexProgram.matrices.contains(5));

    // The first subshader has no working program and is dropped silently, so the one with LOD 7
    // becomes number 0. This call also replaces the shader that owns the pass used above.
    EXPECT_EQ(Parse(R"(SubShader { Pass { Program "" { "!!ARBfp1.0 BROKEN" } } } SubShader { LOD 7 Pass {} })")
                  .GetSubShader(0)
                  .GetLOD(),
              7);
}

TEST_F(Parser, HandsSpecialPassesTheirOptions)
{
    // Registers itself on construction and removes itself on destruction, so it must exist before
    // the text is parsed and cannot stay registered after the test.
    struct Host final : SpecialPassHost {
        Host() { SetSpecialPassHost(this); }
        ~Host() override { SetSpecialPassHost(nullptr); }
        bool SupportsTexturePasses() const override { return true; }
        void Grab(const TargetOptions&) override {}
        void BeginOffscreen(const TargetOptions&, const OffscreenClear&) override {}
        std::shared_ptr<PassScript> CreatePassScript(const std::string& name) override
        {
            scriptName = name;
            // Returning no script does not make the parse fail. The name is all that this test
            // needs.
            return nullptr;
        }
        std::string scriptName;
    } host;

    const IntShader& parsed = Parse(R"(SubShader {
            GrabPass { TextureSize 256.7 Name "g" BorderScale 3 TextureName "_MainTex" }
            OffscreenPass { TextureSize 8 TextureScale .25 ClearColor (1,0,0) Cull Off SetTexture [_A] } }
        SubShader { ScriptPass { ScriptName "Old" ScriptName "Glow" } })");

    EXPECT_TRUE(parsed.UsesGrabPass());
    const TargetOptions& grab = static_cast<GrabPass&>(parsed.GetSubShader(0).GetPass(0)).GetTargetOptions();
    EXPECT_EQ(std::tuple(grab.textureSize, grab.borderScale.Get(), grab.textureName), std::tuple(256, 3, kMainTex));
    auto& offscreen = static_cast<OffscreenPass&>(parsed.GetSubShader(0).GetPass(1));
    // The later TextureScale cancels the fixed size of 8.
    EXPECT_EQ(offscreen.GetTargetOptions().textureSize, 0);
    EXPECT_EQ(offscreen.GetTargetOptions().textureScale, 0.25f);
    // Giving a clear colour turns on clearing of colour alone, not of depth.
    EXPECT_TRUE(offscreen.GetClear().clearsColor && !offscreen.GetClear().clearsDepth);
    EXPECT_EQ(offscreen.GetStages().size(), 1);
    // With two ScriptName options the last one counts.
    EXPECT_EQ(host.scriptName, "Glow");
}

TEST_F(Parser, ReportsWhyItFailsOnce)
{
    // Deep nesting has to end in an ordinary syntax error and must not exhaust the stack.
    std::string nested = "Shader \"S\" {";
    for (int i = 0; i < 100'000; ++i)
        nested += "Category {";

    // A syntax error names the shader as far as it has been read, the token that did not fit and
    // its line, which #line can move. State after the first pass, a subshader without passes and a
    // bare tag key with a quoted value are such errors. An empty program string fails the whole
    // shader even though a usable subshader follows.
    const std::pair<std::string_view, std::string> kCases[] = {
        {"", "Syntax error in :  at line 1"},
        {"Shader \"S\" {\nSubShader {\n} }", "Syntax error in S: } at line 3"},
        {"Shader \"S\" { SubShader { Pass {} } }\n#line 70\nextra", "Syntax error in S: extra at line 70"},
        {"Shader \"S\" { SubShader { Pass {} } } /*\n", "Syntax error in S: /* at line 2"},
        {R"(Shader "S" { SubShader { Pass {} Cull Off } })", "Syntax error in S: Cull at line 1"},
        {R"(Shader "S" { SubShader { Tags { a = "b" } } })", R"(Syntax error in S: "b" at line 1)"},
        {R"(Shader "S" { SubShader { BindChannels { Bind "x", } } })", "Syntax error in S: } at line 1"},
        {R"(Shader "S" { Properties { _T ("", 2D) = "" _C ("", Color) } })", "Syntax error in S: Color at line 1"},
        {R"(Shader "S" { SubShader { ScriptPass {} } })",
         "Syntax error in S: No ScriptName given in ScriptPass at line 1"},
        {nested, "Syntax error in S: Category at line 1"},
        {R"(Shader "S" { SubShader { Pass { Program "" { "" } } } SubShader { Pass {} } })", "Empty program string"},
        {R"(Shader "S" { Fallback Off Fallback "None", 1 })",
         "Shader 'S': no subshaders can run on this graphics card"},
        {R"(Program "" { "!!ARBvp1.0" })", "Shader '': no subshaders can run on this graphics card"},
    };
    for (const auto& [text, message] : kCases) {
        EXPECT_FALSE(ParseShader(text));
        // Requires exactly one message, so a failure must not be reported again on the way out.
        EXPECT_THAT(log.Take(), ElementsAre("ShadeLang error: " + message));
        // A failed parse has to restore the current shader just as a successful one does.
        EXPECT_EQ(GetCurrentShader(), &shader);
    }
    // The last Fallback decides: ending with Off makes the lack of subshaders silent, while the
    // case above ends with "None" and is reported.
    EXPECT_FALSE(ParseShader(R"(Shader "S" { Fallback "None" Fallback Off })"));
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST_F(Parser, RefusesAParseFromWithinAnErrorReport)
{
    // Static, so the callback can reach it without capturing anything. It is set to zero
    // separately because it would keep its value if the test ran again in the same process.
    static int refusals;
    refusals = 0;
    SetLogCallback([](std::string_view, std::string_view, LogType) {
        // The inner text is valid by itself, so a null result can only come from parsing during
        // the report of the outer error.
        refusals += !ParseShader(R"(Shader "Inner" { SubShader { Pass {} } })");
    });
    EXPECT_FALSE(ParseShader("Oops"));
    // Takes the callback off before the check, so later messages no longer reach it.
    SetLogCallback(nullptr);
    // Exactly one also shows that the refusal logs nothing, since another message would enter the
    // callback again.
    EXPECT_EQ(refusals, 1);
}

} // namespace
} // namespace Vorna::ShadeLang
