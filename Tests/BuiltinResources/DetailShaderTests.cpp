#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Tests/BuiltinResources/Studio.h"

namespace Vorna {
namespace {

constexpr const char* kBillboard = "Hidden/TerrainEngine/Details/BillboardWavingDoublePass";
constexpr const char* kWaving = "Hidden/TerrainEngine/Details/WavingDoublePass";
constexpr const char* kVertexLit = "Hidden/TerrainEngine/Details/Vertexlit";

/// As patch generation leaves it for waving details: half the plant's colour.
constexpr ColorRGBA32 kHalfColor{80, 40, 20, 0};
constexpr ColorRGBA kShownColor{160 / 255.0f, 80 / 255.0f, 40 / 255.0f, 1};
/// In the orthographic view, where the camera stands in the quad's space.
constexpr Vector3f kEye{0, 0.5f, -3};

/// Opaque left of the middle; the right has the alpha that a hard cut-out drops.
ColorRGBA GetPlantTexel(Vector2f uv)
{
    return ColorRGBA(1, 1, 1, uv.x < 0.5f ? 1.0f : 0.2f);
}

void SetGlobal(std::string_view name, const Vector4f& value)
{
    ShadeLang::GetGlobalProperties()->SetVector(FastPropertyName(name), value);
}

/// Grass one unit wide and high, standing on the origin and facing the camera, as patch generation lays it out:
/// the quad of a mesh detail has its tips at full alpha and its foot at none.
class DetailShaders : public Studio {
protected:
    DetailShaders()
    {
        LookFrom(kEye, Vector3f::kZAxis);
        m_Camera.SetOrthographic(true);
        m_Camera.SetOrthographicSize(1);
        SetGlobal("_CameraPosition", {kEye.x, kEye.y, kEye.z, 1});
        SetGlobal("_CameraRight", {1, 0, 0, 0});
        SetGlobal("_CameraUp", {0, 1, 0, 0});
        GetQualitySettings().SetSoftVegetation(false);
    }

    static Mesh& MakeGrass(std::string_view shader)
    {
        Mesh& mesh = MakeObject<Mesh>();
        const ColorRGBA32 tip{kHalfColor.r, kHalfColor.g, kHalfColor.b, 255};
        if (shader == kBillboard) {
            mesh.SetVertices(std::vector<Vector3f>(4));
            mesh.SetUV1(std::vector<Vector2f>{{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}});
            mesh.SetColors(std::vector(4, kHalfColor));
        } else {
            mesh.SetVertices(std::vector<Vector3f>{{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}});
            mesh.SetNormals(std::vector(4, Vector3f(0, 0, -1)));
            mesh.SetColors(std::vector{kHalfColor, tip, tip, kHalfColor});
        }
        mesh.SetUV(std::vector<Vector2f>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh.SetIndices(std::vector<uint16_t>{0, 1, 2, 3, 2, 0}, 0, IndexFlags::None);
        return mesh;
    }

    static Material& MakeGrassMaterial(std::string_view shader)
    {
        Material& material = MakeMaterial(shader);
        Set(material, "_MainTex", MakeTexture(GetPlantTexel));
        return material;
    }

    /// At a point of the plane of the quad.
    ColorRGBA Look(Material& material, Mesh& mesh, Vector2f point)
    {
        Draw(material, LightKind::Vertex, mesh);
        return m_Window.Capture().Sample((point.x + 1) / 2, (point.y - kEye.y + 1) / 2);
    }

    /// The size is the renderer's for the default setting.
    static void SetWave(Material& material, float phase, float amount, float size = 0.2f)
    {
        material.SetColor(FastPropertyName("_WaveAndDistance"), ColorRGBA(phase, size, amount, 1e6f));
    }
};
VORNA_ON_EVERY_BACK_END(DetailShaders);

TEST_P(DetailShaders, CutOutBelowTheCutoffAndShowTheHalvedColourDoubled)
{
    for (const char* shader : {kBillboard, kWaving, kVertexLit}) {
        SCOPED_TRACE(shader);
        Mesh& grass = MakeGrass(shader);
        Material& material = MakeGrassMaterial(shader);
        const ColorRGBA solid = Look(material, grass, {-0.25f, 0.5f});
        EXPECT_THAT(Look(material, grass, {0.25f, 0.5f}), IsColor(kBackground));
        EXPECT_THAT(Look(material, grass, {0.75f, 0.5f}), IsColor(kBackground));
        if (shader != kVertexLit)
            EXPECT_THAT(solid, IsColor(kShownColor));
        else
            EXPECT_FALSE(IsColor(kBackground).Matches(solid));

        // A lower cutoff keeps the fainter half.
        material.SetFloat(FastPropertyName("_Cutoff"), 0.1f);
        EXPECT_FALSE(IsColor(kBackground).Matches(Look(material, grass, {0.25f, 0.5f})));
    }
}

TEST_P(DetailShaders, BlendTheFringeOverWhatIsBehindWithSoftVegetation)
{
    GetQualitySettings().SetSoftVegetation(true);
    for (const char* shader : {kBillboard, kWaving}) {
        SCOPED_TRACE(shader);
        Mesh& grass = MakeGrass(shader);
        Material& material = MakeGrassMaterial(shader);
        EXPECT_THAT(Look(material, grass, {0.25f, 0.5f}), IsColor(kBackground * 0.8f + kShownColor * 0.2f));
        EXPECT_THAT(Look(material, grass, {-0.25f, 0.5f}), IsColor(kShownColor));
    }
}

TEST_P(DetailShaders, BendTheirTipsWithTheWaveAndTakeOnItsTint)
{
    // A quarter turn of the wave at the origin: the tips lean furthest with the wind, here 0.2 along (0.8, 0, 0.6).
    const float crest = std::numbers::pi_v<float> / 2 / 50;
    for (const char* shader : {kBillboard, kWaving}) {
        SCOPED_TRACE(shader);
        Mesh& grass = MakeGrass(shader);
        Material& material = MakeGrassMaterial(shader);
        const Vector2f nearTopLeft(-0.44f, 0.9f);
        const Vector2f rightOfTheMiddle(0.1f, 0.9f);
        const Vector2f foot(-0.45f, 0.05f);
        SetWave(material, 0, 2);
        EXPECT_FALSE(IsColor(kBackground).Matches(Look(material, grass, nearTopLeft)));
        EXPECT_THAT(Look(material, grass, rightOfTheMiddle), IsColor(kBackground));
        EXPECT_THAT(Look(material, grass, foot), IsColor(kShownColor));

        // The texture goes with the tip: its opaque half now covers a point right of the middle.
        SetWave(material, crest, 2);
        EXPECT_THAT(Look(material, grass, nearTopLeft), IsColor(kBackground));
        EXPECT_THAT(Look(material, grass, rightOfTheMiddle), IsColor(kShownColor));
        EXPECT_THAT(Look(material, grass, foot), IsColor(kShownColor));

        // The size spaces the crests over the ground but leaves their pace: at twice the size the same phase still
        // crests at the plant, whose corners now read the wave 0.4 radians to either side.
        SetWave(material, crest, 2, 0.4f);
        EXPECT_THAT(Look(material, grass, nearTopLeft), IsColor(kBackground));
        EXPECT_THAT(Look(material, grass, rightOfTheMiddle), IsColor(kShownColor));

        // A still wave shows no tint; one at its crest shows it whole.
        material.SetColor(FastPropertyName("_WavingTint"), ColorRGBA(0.5f, 1, 1, 1));
        SetWave(material, 0, 0);
        EXPECT_THAT(Look(material, grass, {-0.25f, 0.5f}), IsColor(kShownColor));
        SetWave(material, crest, 0);
        // A billboard reads the wave at its foot; the corners of a mesh, a fifth of a radian to either side.
        const float crestShare = shader == kBillboard ? 1 : std::pow(std::cos(0.2f), 2.0f);
        const float red = kShownColor.r * Lerp(1.0f, 0.5f, crestShare);
        EXPECT_THAT(Look(material, grass, {-0.25f, 0.5f}), IsColor(ColorRGBA(red, kShownColor.g, kShownColor.b, 1)));
    }
}

TEST_P(DetailShaders, FadeOutTowardTheDrawDistance)
{
    // The quad's foot is this far from the camera, squared.
    const float distanceSqr = SqrMagnitude(kEye);
    const struct {
        float maxDistanceSqr;
        bool isShown;
    } kCases[] = {
        {distanceSqr * 3, true},     // Not yet halfway to the distance: whole.
        {distanceSqr * 1.5f, true},  // Alpha two thirds: above the cutoff.
        {distanceSqr * 1.2f, false}, // A third: below it.
        {distanceSqr * 0.9f, false}, // Beyond the distance.
    };
    for (const char* shader : {kBillboard, kWaving}) {
        Mesh& grass = MakeGrass(shader);
        Material& material = MakeGrassMaterial(shader);
        for (const auto& [maxDistanceSqr, isShown] : kCases) {
            SCOPED_TRACE(testing::Message() << shader << " at " << maxDistanceSqr);
            material.SetFloat(FastPropertyName("_maxDistanceSqr"), maxDistanceSqr);
            EXPECT_EQ(IsColor(kBackground).Matches(Look(material, grass, {-0.25f, 0.05f})), !isShown);
        }
    }
}

} // namespace
} // namespace Vorna
