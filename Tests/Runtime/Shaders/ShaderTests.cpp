/*
 * Parses shaders from text and checks which subshaders and passes they end up with, how names are
 * resolved and what reaches the recording device. Shaders are registered by name and parsed when
 * first needed, so UsePass and Fallback can name each other in any order, even in a circle.
 * Several tests then reparse, reload or destroy a shader and check that its users still draw the
 * same.
 */
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Serialize/TransferFunctions/PPtrWalker.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"

namespace Vorna {
namespace {

using ShaderAsset = ShaderFixture;
using testing::HasSubstr;

TEST_F(ShaderAsset, DrawsAsTheDefaultShaderUntilItsTextIsSound)
{
    Shader& shader = MakeObject<Shader>();
    shader.SetName("Asset");
    EXPECT_FALSE(shader.SetScript(R"(Shader "Declared" { oops })"));
    EXPECT_THAT(TakeLog(), HasSubstr("Syntax error in Declared: oops"));
    EXPECT_EQ(shader.GetName(), "Declared");

    Material& material = *Material::CreateMaterial(shader);
    // The broken text declares no pass, so pass 1 and the state checked below are the default
    // shader's.
    EXPECT_TRUE(material.SetPass(1));
    EXPECT_EQ(device->state.cullMode, CullMode::Front);
    EXPECT_EQ(device->state.material.diffuse, ColorRGBA(0.5f, 0, 0));

    EXPECT_TRUE(shader.SetScript(R"(Shader "Declared" { SubShader { Pass {} } })"));
    EXPECT_EQ(material.GetPassCount(), 1);
    GetBuildSettings().SetVersion("2.0.2");
    // With the build version set to 2.0.2, the asset's own name counts and not the one in the
    // text.
    EXPECT_EQ(shader.GetName(), "Asset");
}

TEST_F(ShaderAsset, InheritsTheGlobalFog)
{
    ShadeLang::GetGlobalProperties()->SetFloat(FastPropertyName("_FogMode"), 2);
    // The first pass sets a density and no mode, so it takes mode 2, Exp, from the global
    // property; the second names its own.
    Material& material = MakeMaterial("SubShader { Pass { Fog { Density 3 } } Pass { Fog { Mode Off } } }");
    material.SetPass(0);
    EXPECT_EQ(device->state.fog.mode, FogMode::Exp);
    material.SetPass(1);
    EXPECT_EQ(device->state.fog.mode, FogMode::Off);
}

TEST_F(ShaderAsset, BorrowedPassesOutliveTheirShaderAndFollowAReparse)
{
    // Two passes share the name Lit, so UsePass borrows both and skips Other; the fallback takes
    // all three.
    Shader& source = AddShader("Bumped Diffuse", R"(SubShader {
        Pass { Name "Lit" Color [_Color] Program "" { Keywords { "SHADOWS_CUBE" } "!!ARBfp1.0 lit" } }
        Pass { Name "Other" } Pass { Name "Lit" Color (0,0,1) } })");
    // The source declares no _Color, so green has to come from the borrower's properties.
    const std::string properties = R"(Properties { _Color ("", Color) = (0,1,0) })";
    Material& user = MakeMaterial(properties + R"(SubShader { UsePass " Bumped/LIT" })");
    Material& heir = MakeMaterial(properties + R"(Fallback " Bumped")");
    const auto expectBothDraw = [&] {
        for (Material* material : {&user, &heir}) {
            EXPECT_EQ(ColorOfPass(*material), kGreen);
            EXPECT_EQ(device->state.fragmentProgram.text, "!!ARBfp1.0 lit");
            EXPECT_EQ(ColorOfPass(*material, material->GetPassCount() - 1), kBlue);
            EXPECT_EQ(material->GetShader()->GetParsedShader().GetShadowKeywordMask(),
                      ShadeLang::ShadowKeywordMask::Cube);
        }
    };
    EXPECT_EQ(user.GetPassCount(), 2);
    expectBothDraw();

    // A new context needs every program compiled anew, and once.
    device->compiledPrograms.clear();
    Shader::ClearAll();
    // Source, user and heir share one program, which must not be compiled for each of them.
    EXPECT_EQ(device->compiledPrograms.size(), 1);
    expectBothDraw();

    struct Collector final : PPtrFunctor {
        int32_t operator()(int32_t instanceID, MetaFlags) override { return *ids.insert(instanceID).first; }
        std::set<int32_t> ids;
    };
    for (Material* material : {&user, &heir}) {
        Collector references;
        PPtrWalker walker(references, PPtrWalker::Mode::Observe);
        material->GetShader()->RemapReferences(walker);
        // The source counts as a reference of both borrowers, though their text gives just a name.
        EXPECT_THAT(references.ids, testing::ElementsAre(source.GetInstanceID()));
    }

    DestroyObject(&source);
    expectBothDraw();
}

TEST_F(ShaderAsset, AUsePassThatMatchesNothingLosesItsSubShader)
{
    AddShader("Folder/Source", R"(SubShader { Pass { Name "Base" Color (0,1,0) } })");
    const auto colorWith = [&](const std::string& target) {
        return ColorOfPass(
            MakeMaterial("SubShader { UsePass \"" + target + "\" } SubShader { Pass { Color (1,0,0) } }"));
    };
    // The target splits at its last slash: the shader is Folder/Source, the pass BASE. The
    // declared name is compared in capitals, so Base does not match.
    EXPECT_EQ(colorWith("Folder/Source/BASE"), kGreen);
    EXPECT_EQ(colorWith("Folder/Source/Base"), kRed);
    EXPECT_EQ(colorWith("Missing/BASE"), kRed);
    // A well-formed target that is not found passes silently; one without a shader part is logged.
    EXPECT_EQ(TakeLog(), "");
    for (const std::string target : {"BASE", "/BASE"}) {
        EXPECT_EQ(colorWith(target), kRed);
        EXPECT_EQ(TakeLog(), "ShadeLang error: UsePass: unable to separate shader/passname part in '" + target + "'");
    }
}

TEST_F(ShaderAsset, ACircleOfNamesEndsAsNotFound)
{
    Shader& first = AddShader("A", R"(SubShader { Pass { Name "P" } } Fallback "B")");
    Shader& second = AddShader("B", R"(SubShader { UsePass "A/P" } SubShader { Pass {} } Fallback "A")");
    Shader& selfish = AddShader("C", R"(SubShader { Pass {} } Fallback "C")");
    // Asking A first decides the counts. A's fallback makes B parse while A is unfinished and
    // counts as missing, so B loses its UsePass subshader and its fallback and keeps 1. A then
    // adds that one to its own: 2.
    EXPECT_EQ(first.GetParsedShader().GetSubShaderCount(), 2);
    EXPECT_EQ(second.GetParsedShader().GetSubShaderCount(), 1);
    EXPECT_EQ(first.GetName(), "A");
    // A reload must not append the shader's own subshaders to itself.
    for (int round = 0; round < 2; ++round) {
        selfish.OnAfterLoad(LoadMode::Default);
        EXPECT_EQ(selfish.GetParsedShader().GetSubShaderCount(), 1);
    }
}

TEST_F(ShaderAsset, UsedPassesCannotMultiplyWithoutEnd)
{
    AddShader("0", R"(SubShader { Pass { Name "P" } })");
    // Each level uses the one below twice, so the passes double: 512 at level 9, 1024 at level 10.
    for (int level = 1; level <= 10; ++level) {
        const std::string use = " UsePass \"" + IntToString(level - 1) + "/P\"";
        AddShader(IntToString(level), "SubShader {" + use + use + "} SubShader { Pass {} }");
    }

    EXPECT_EQ(MakeMaterial(R"(Fallback "9")").GetPassCount(), 512);
    // The subshader with 1024 passes is dropped, and the plain one with a single pass remains.
    EXPECT_EQ(MakeMaterial(R"(Fallback "10")").GetPassCount(), 1);
    EXPECT_THAT(TakeLog(), HasSubstr("too many passes"));
}

TEST_F(ShaderAsset, TakesTheFirstShadowPassThatCanRun)
{
    AddShader("Broken", R"(SubShader { Pass {}
        Pass { Name "Caster" Tags { LightMode = ShadowCaster } Program "" { "!!ARBvp1.0 BROKEN" } } })");
    Shader& shader = AddShader("Test", R"(SubShader { Pass {} UsePass "Broken/CASTER" }
        SubShader { Tags { Type = Leaf } Pass { Tags { LightMode = shadowcaster } Color [_Color] } }
        SubShader { Pass { Tags { LightMode = ShadowCaster } } })");
    Material& material = *Material::CreateMaterial(shader);
    material.SetColor(kColor, kBlue);

    // The borrowed caster in the first subshader is not counted as a normal pass.
    EXPECT_EQ(material.GetPassCount(), 1);
    // The first subshader's caster cannot run, so the second one's is taken, and blue shows that
    // it reads the given properties.
    EXPECT_TRUE(shader.SetShadowCasterPass(&material.GetProperties()));
    EXPECT_EQ(device->state.constantColor, kBlue);
    EXPECT_FALSE(shader.SetShadowCollectorPass(nullptr));
    // Tag names ignore case, tag values do not.
    EXPECT_EQ(shader.FindSubShaderWithTagValue("TYPE", "Leaf"), 1);
    EXPECT_EQ(shader.FindSubShaderWithTagValue("Type", "leaf"), -1);

    EXPECT_EQ(Shader::GetCurrentShader(), &shader);
    DestroyObject(&shader);
    EXPECT_EQ(Shader::GetCurrentShader(), nullptr);
}

TEST_F(ShaderAsset, TheLevelOfDetailMovesQueuesAndSurvivesAReparse)
{
    Material& follower = MakeMaterial(R"(SubShader { LOD 300 Tags { Queue = Overlay } Pass { Color (1,0,0) } }
                                         SubShader { LOD 100 Tags { Queue = Background } Pass {} })");
    Shader& shader = *follower.GetShader();
    Material& custom = *Material::CreateMaterial(shader);
    custom.SetCustomRenderQueue(7);

    Shader::SetGlobalMaximumLOD(200);
    // The limit of 200 leaves the subshader of LOD 100, whose Background queue is 1000; a custom
    // queue stays put.
    EXPECT_EQ(follower.GetRenderQueue(), 1000);
    EXPECT_EQ(custom.GetRenderQueue(), 7);
    EXPECT_EQ(ColorOfPass(follower), kRed) << "SetPass keeps to the first subshader";

    shader.SetMaximumLOD(300);
    // The shader's own limit of 300 outranks the global 200, which brings back Overlay, 4000.
    EXPECT_EQ(follower.GetRenderQueue(), 4000);
    Shader::ClearAll();
    EXPECT_EQ(shader.GetParsedShader().GetActiveSubShaderIndex(), 0);
}

TEST_F(ShaderAsset, StaticPropertiesReachEveryUser)
{
    Material& material = MakeMaterial(R"(Properties { _Amount ("", static Float) = 2 _MainTex ("", static 2D) = "" {} }
                                         SubShader { Pass {} })");
    Shader& shader = *material.GetShader();
    Material& former = *Material::CreateMaterial(shader);
    // This material leaves the shader, so static values set later must not reach it.
    former.SetShader(nullptr);
    EXPECT_EQ(material.GetFloat(kAmount), 2);

    Texture2D& texture = MakeTexture(2, 2);
    shader.SetStaticFloat(kAmount, 3);
    // The text does not declare _Color, so the value reaches materials but is left out of the
    // saved ones.
    shader.SetStaticColor(kColor, kRed);
    shader.SetStaticTexture(kMainTex, &texture);
    EXPECT_EQ(material.GetFloat(kAmount), 3);
    EXPECT_EQ(material.GetColor(kColor), kRed);
    EXPECT_EQ(former.GetFloat(kAmount), 2);
    EXPECT_EQ(shader.GetSavedStaticProperties().m_Floats.find(kAmount)->second, 3);
    EXPECT_TRUE(shader.GetSavedStaticProperties().m_Colors.empty());
    EXPECT_EQ(shader.GetStaticTexture(kMainTex), &texture);

    shader.SetScript(R"(Shader "Test" { SubShader { Pass {} } })");
    EXPECT_EQ(shader.GetStaticTexture(kMainTex), nullptr);
}

TEST_F(ShaderAsset, IsFoundByItsNameOrItsFormerOne)
{
    Shader& specular = AddShader("Specular", "");
    Shader& older = AddShader("Twin", "");
    Shader& newer = AddShader("Twin", "");
    ScriptMapper& mapper = GetScriptMapper();
    mapper.AddShader(PPtr<Shader>(-999'998), "Gone");

    std::vector<uint8_t> stored;
    WriteObjectToBytes(mapper, stored);
    mapper.RemoveShader(&specular);
    EXPECT_EQ(mapper.FindShader("Specular"), nullptr);
    ReadObjectFromBytes(mapper, stored);

    // The former name counts with its leading space; lookups are exact in spaces and case.
    EXPECT_EQ(mapper.FindShader(" Glossy"), &specular);
    for (const char* name : {"Glossy", "specular", " Decal", "Gone"})
        EXPECT_EQ(mapper.FindShader(name), nullptr) << name;

    // Both orders are tried, so that the flags decide and not which twin was added first.
    for (const auto& [hidden, shown] : {std::pair(&older, &newer), std::pair(&newer, &older)}) {
        hidden->SetHideFlags(HideFlags::HideAndDontSave);
        shown->SetHideFlags(HideFlags::DontSave);
        EXPECT_EQ(mapper.FindShader("Twin"), shown);
    }
    const PPtr<Shader> destroyed(&older);
    DestroyObject(&older);
    EXPECT_FALSE(mapper.RemoveShader(destroyed));
    // The last round left this twin hidden; it is found all the same, as no visible one remains.
    EXPECT_EQ(mapper.FindShader("Twin"), &newer);
}

} // namespace
} // namespace Vorna
