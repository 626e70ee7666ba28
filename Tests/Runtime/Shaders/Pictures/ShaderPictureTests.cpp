/*
 * Draws with shaders written as text on a real back end and checks the pixel in the middle of the
 * window. MakeMaterial turns the text into a registered shader with a material, and Draw clears
 * the window, sets the first pass of the active subshader and covers the window with one triangle.
 * The subshaders differ in colour, so the colour tells which one was used.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Pictures/DeviceWindow.h"

// From shader text to pixels.

namespace Vorna {
namespace {

class ShaderPictures : public PictureFixture {
protected:
    ShaderPictures()
    {
        ShadeLang::InitShadeLang();
        GetBuildSettings().SetVersion(kEngineVersion);
    }

    ~ShaderPictures() override
    {
        // Shaders are destroyed while ShadeLang is still up; its cleanup has to come last.
        DestroyAllObjects();
        ShadeLang::CleanupShadeLang();
    }

    // Registers the shader by name, so that UsePass and Fallback in other shaders can find it.
    static Material& MakeMaterial(const std::string& name, const std::string& body)
    {
        Shader& shader = MakeObject<Shader>();
        shader.AssignScript("Shader \"" + name + "\" {" + body + "}");
        GetScriptMapper().AddShader(&shader, name);
        return *Material::CreateMaterial(shader);
    }

    /// What the first pass of the active subshader makes of a triangle over the whole window.
    ColorRGBA Draw(Material& material)
    {
        GfxDevice& device = GetGfxDevice();
        device.Clear(ClearBuffers::ColorAndDepth, ColorRGBA::kBlack, 1);
        Shader& shader = *material.GetShader();
        // SetPass keeps to the first subshader, so the active index is passed to let the level of
        // detail decide.
        EXPECT_TRUE(material.SetPassWithShader(0, shader, shader.GetParsedShader().GetActiveSubShaderIndex()));
        device.ImmediateBegin(ImmediatePrimitive::Triangles);
        // The long side runs along x + y = 2 and meets the window's corner at (1, 1), so one
        // triangle covers it all.
        device.ImmediateVertex(-1, -1, 0);
        device.ImmediateVertex(-1, 3, 0);
        device.ImmediateVertex(3, -1, 0);
        device.ImmediateEnd();
        return m_Window.Capture().GetCenter();
    }

private:
    // A member, so it is built before the constructor's body runs and destroyed after the
    // destructor's.
    ScopedEngine m_Engine;
};
VORNA_ON_EVERY_BACK_END(ShaderPictures);

TEST_P(ShaderPictures, KeywordsSwitchTheVariant)
{
    // Each back end gets two variants: plain red without the keyword, the green of _Color with it.
    Material& material = MakeMaterial("Variants", R"(
        Properties { _Color ("", Color) = (0, 1, 0, 1) }
        SubShader { Pass { Program "" {
            SubProgram "opengl" { Local 0, (1, 0, 0, 1) "!!ARBfp1.0 MOV result.color, program.local[0]; END" }
            SubProgram "opengl" { Keywords { "SPOT" } Local 0, [_Color] "!!ARBfp1.0 MOV result.color, program.local[0]; END" }
            SubProgram "d3d9" { Local 0, (1, 0, 0, 1) "ps_2_0
                mov oC0, c0" }
            SubProgram "d3d9" { Keywords { "SPOT" } Local 0, [_Color] "ps_2_0
                mov oC0, c0" }
        } } })");
    EXPECT_THAT(Draw(material), IsColor(kRed));
    ShaderKeywords::Enable(ShaderKeyword::Spot);
    EXPECT_THAT(Draw(material), IsColor(kGreen));
    // Keywords are global and would switch variants in later tests.
    ShaderKeywords::Disable(ShaderKeyword::Spot);
}

TEST_P(ShaderPictures, ABrokenAssemblyProgramLosesItsSubShaderAndBrokenGlslTheShader)
{
    // The second subshader draws green by itself, so green means that the first was dropped.
    const auto withProgram = [](const std::string& text) {
        return R"(SubShader { Pass { Program "" { ")" + text + R"(" } } } SubShader { Pass { Color (0, 1, 0) } })";
    };
    EXPECT_THAT(Draw(MakeMaterial("Assembly", withProgram("!!ARBfp1.0 NONSENSE; END"))), IsColor(kGreen));

    // Another back end never compiles it.
    const bool compilesGlsl = GetParam().renderer == RendererKind::OpenGL;
    const LogCapture log;
    Material& glsl = MakeMaterial("Glsl", withProgram("!!GLSL void main() { nonsense; }"));
    // A GLSL error costs the whole shader, even though its second subshader needs no program.
    EXPECT_EQ(glsl.GetShader()->IsSupported(), !compilesGlsl);
    EXPECT_EQ(log.Contains("GLSL: "), compilesGlsl);
}

TEST_P(ShaderPictures, BorrowedPassesAndTheLevelOfDetailSurviveAChangeOfResolution)
{
    Texture2D& texture = MakeObject<Texture2D>();
    texture.InitTexture(2, 2, TextureFormat::ARGB32, MipMapsIf(false));
    texture.GetImageReference().ClearImage({0, 0, 255});
    texture.Apply();

    const std::string properties = R"(Properties { _MainTex ("", 2D) = "white" {} } )";
    MakeMaterial("Specular",
                 properties + R"(SubShader { Pass { Name "Base" SetTexture [_MainTex] { Combine texture } } })");
    // The pass is declared as Base, but UsePass has to name it in capitals.
    Material& user = MakeMaterial("User", properties + R"(SubShader { UsePass "Specular/BASE" })");
    // The name with a leading space is a former one of Specular.
    Material& heir = MakeMaterial("Heir", properties + R"(Fallback " Glossy")");
    Material& detailed = MakeMaterial("Detailed", R"(SubShader { LOD 300 Pass { Color (1, 0, 0) } }
                                                     SubShader { LOD 100 Pass { Color (0, 1, 0) } })");
    for (Material* material : {&user, &heir})
        material->SetTexture(FastPropertyName("_MainTex"), &texture);
    // Rules out the subshader of LOD 300 and leaves the green one of 100.
    detailed.GetShader()->SetMaximumLOD(200);

    for (const PixelSize size : {PixelSize{64, 64}, PixelSize{120, 90}}) {
        m_Window.Resize(size);
        // The resize may cost the device its contents, so textures and programs are sent again
        // before drawing.
        Texture::ReloadAllToGfxDevice();
        Shader::ClearAll();
        EXPECT_THAT(Draw(user), IsColor(kBlue));
        EXPECT_THAT(Draw(heir), IsColor(kBlue));
        EXPECT_THAT(Draw(detailed), IsColor(kGreen));
    }
}

} // namespace
} // namespace Vorna
