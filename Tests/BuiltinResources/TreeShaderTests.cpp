#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/BuiltinResources/Studio.h"

namespace Vorna {
namespace {

constexpr const char* kBark = "Nature/Soft Occlusion Bark";
constexpr const char* kLeaves = "Nature/Soft Occlusion Leaves";

void SetGlobal(std::string_view name, const Vector4f& value)
{
    ShadeLang::GetGlobalProperties()->SetVector(FastPropertyName(name), value);
}

class TreeShaders : public Studio {
protected:
    static Material& MakeTree(const std::string& shader)
    {
        Material& material = MakeMaterial(shader);
        Set(material, "_MainTex", MakeTexture(ColorRGBA::kWhite));
        return material;
    }

    /// The cube's front face takes 0.6 of the light, which shines onto it for bark and onto either side for leaves.
    /// Shaders double the ambient and the light.
    static ColorRGBA GetLitFront() { return kAmbient + kLight * (2 * 0.6f); }

    enum class ShadowPass { Caster, Collector };

    static void SelectShadowKeyword(ShaderKeyword keyword)
    {
        SetShadowKeywordsOff();
        ShaderKeywords::Disable(ShaderKeyword::ShadowsOff);
        ShaderKeywords::Enable(keyword);
    }

    /// At the middle of the cube, drawn with only that pass.
    ColorRGBA ShootShadowPass(Material& material, ShadowPass pass)
    {
        m_Camera.StandaloneSetup();
        m_Camera.Clear();
        Shader& shader = *material.GetShader();
        const bool isSet = pass == ShadowPass::Caster ? shader.SetShadowCasterPass(&material.GetProperties())
                                                      : shader.SetShadowCollectorPass(&material.GetProperties());
        EXPECT_TRUE(isSet);
        DrawMeshSubsetWithCurrentPass(*GetBuiltinResource<Mesh>("Cube.fbx"), 0);
        return m_Window.Capture().GetCenter();
    }
};
VORNA_ON_EVERY_BACK_END(TreeShaders);

TEST_P(TreeShaders, BarkAndLeavesNameTheirImposterTwinsAndCastShadows)
{
    for (const char* name : {kBark, kLeaves}) {
        SCOPED_TRACE(name);
        Material& material = MakeMaterial(name);
        const std::string twin = material.GetTag("BillboardShader", false, "");
        Shader* imposter = GetScriptMapper().FindShader(twin);
        ASSERT_NE(imposter, nullptr) << twin;
        EXPECT_TRUE(imposter->IsSupported());
        EXPECT_NE(material.GetShader()->GetShadowCasterPass(), nullptr);
    }
}

TEST_P(TreeShaders, ATreeDrawsAtItsOwnScaleAndItsLeavesCutOutBelowTheCutoff)
{
    Material& bark = MakeMaterial(kBark);
    Set(bark, "_MainTex", MakeTexture(ColorRGBA::kWhite));
    EXPECT_FALSE(IsColor(kBackground).Matches(Shoot(bark)));
    // Scaled to nothing, no tree is left to see.
    Set(bark, "_Scale", ColorRGBA(0, 0, 0, 1));
    EXPECT_THAT(Shoot(bark), IsColor(kBackground));

    Material& leaves = MakeMaterial(kLeaves);
    Set(leaves, "_MainTex", MakeTexture(ColorRGBA(1, 1, 1, 0.4f)));
    leaves.SetFloat(FastPropertyName("_Cutoff"), 0.3f);
    EXPECT_FALSE(IsColor(kBackground).Matches(Shoot(leaves)));
    leaves.SetFloat(FastPropertyName("_Cutoff"), 0.5f);
    EXPECT_THAT(Shoot(leaves), IsColor(kBackground));
}

TEST_P(TreeShaders, AFadingTreeSqueezedTowardTheCameraIsLitAsTheWholeTree)
{
    // As the tree renderer squeezes a tree at the end of its fade: to 2 % of its depth along the view, about its
    // middle.
    const Quaternionf facing = FromToQuaternion(Vector3f::kZAxis, -kToCamera);
    const Matrix4x4f squeeze = Matrix4x4f().SetTR({}, facing) * Matrix4x4f().SetScale({1, 1, 0.02f}) *
                               Matrix4x4f().SetTR({}, Conjugate(facing));
    for (const char* name : {kBark, kLeaves}) {
        SCOPED_TRACE(name);
        Material& tree = MakeTree(name);
        PlaceObject(Matrix4x4f::kIdentity);
        EXPECT_THAT(Shoot(tree), IsColor(GetLitFront()));
        PlaceObject(squeeze);
        EXPECT_THAT(Shoot(tree), IsColor(GetLitFront()));
    }
}

TEST_P(TreeShaders, AnImposterIsLitAsItsMeshTreeByTheLightDirectionsItIsGiven)
{
    for (const char* name : {kBark, kLeaves}) {
        SCOPED_TRACE(name);
        Material& tree = MakeTree(name);
        Material& imposter = MakeTree(tree.GetTag("BillboardShader", false, ""));
        SetGlobal("_TerrainTreeLightDirections0", {});
        EXPECT_THAT(Shoot(imposter), IsColor(kAmbient)) << "no direction, no light";
        // The studio's light is the device's first.
        SetGlobal("_TerrainTreeLightDirections0", {kToLight, 0});
        EXPECT_THAT(Shoot(imposter), IsColor(GetLitFront()));
        EXPECT_THAT(Shoot(tree), IsColor(GetLitFront()));
    }
}

TEST_P(TreeShaders, TheShadowOfATreeTakesItsScaleAndBend)
{
    for (const char* name : {kBark, kLeaves}) {
        SCOPED_TRACE(name);
        Material& tree = MakeTree(name);
        // Into a map, into a cube, and collected on the screen.
        for (const auto [pass, keyword] : {std::pair(ShadowPass::Caster, ShaderKeyword::ShadowsNative),
                                           std::pair(ShadowPass::Caster, ShaderKeyword::ShadowsCube),
                                           std::pair(ShadowPass::Collector, ShaderKeyword::ShadowsScreen)}) {
            SelectShadowKeyword(keyword);
            tree.SetColor(FastPropertyName("_Scale"), ColorRGBA(1, 1, 1, 1));
            tree.SetMatrix(FastPropertyName("_TerrainEngineBendTree"), Matrix4x4f::kIdentity);
            EXPECT_FALSE(IsColor(kBackground).Matches(ShootShadowPass(tree, pass)));
            tree.SetColor(FastPropertyName("_Scale"), ColorRGBA(0, 0, 0, 1));
            EXPECT_THAT(ShootShadowPass(tree, pass), IsColor(kBackground)) << "scaled to nothing";
            tree.SetColor(FastPropertyName("_Scale"), ColorRGBA(1, 1, 1, 1));
            tree.SetMatrix(FastPropertyName("_TerrainEngineBendTree"), Matrix4x4f().SetTranslate({0, 5, 0}));
            EXPECT_THAT(ShootShadowPass(tree, pass), IsColor(kBackground)) << "bent out of view";
        }
    }
}

TEST_P(TreeShaders, ABillboardFacesTheGivenAxesAndTakesItsTreesColour)
{
    LookFrom({0, 0, -3}, Vector3f::kZAxis);
    m_Camera.SetOrthographic(true);
    m_Camera.SetOrthographicSize(1);
    SetGlobal("_TreeBillboardCameraRight", {1, 0, 0, 0});
    SetGlobal("_TreeBillboardCameraUp", {0, 1, 0, 0});

    // As the tree renderer lays out one tree: every corner at the centre, spread by the second coordinates.
    constexpr ColorRGBA32 kTreeColor{128, 255, 64, 255};
    Mesh& quad = MakeObject<Mesh>();
    quad.SetVertices(std::vector<Vector3f>(4));
    quad.SetUV(std::vector<Vector2f>{{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    quad.SetUV1(std::vector<Vector2f>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}});
    quad.SetColors(std::vector(4, kTreeColor));
    quad.SetIndices(std::vector<uint16_t>{0, 1, 2, 2, 1, 3}, 0, IndexFlags::None);

    Material& billboard = MakeTree("Hidden/TerrainEngine/BillboardTree");
    Draw(billboard, LightKind::Vertex, quad);
    const Picture picture = m_Window.Capture();
    EXPECT_THAT(picture.GetCenter(), IsColor(ColorRGBA(kTreeColor)));
    EXPECT_THAT(picture.Sample(0.7f, 0.7f), IsColor(ColorRGBA(kTreeColor))) << "the quad spans half the view";
    EXPECT_THAT(picture.Sample(0.8f, 0.5f), IsColor(kBackground));
}

} // namespace
} // namespace Vorna
