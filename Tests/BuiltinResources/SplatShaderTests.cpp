#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/Pass.h"
#include "Runtime/ShadeLang/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/BuiltinResources/Studio.h"

namespace Vorna {
namespace {

using ShadeLang::LightMode;

constexpr const char* kPrefix = "Hidden/TerrainEngine/Splatmap/";

// Weights and colours that eight-bit textures hold exactly.
constexpr ColorRGBA kWeights{0.2f, 0.4f, 0.2f, 0.2f};
constexpr ColorRGBA kSplats[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.2f, 0.2f, 0.2f, 1}};
/// Weighed by `kWeights`.
constexpr ColorRGBA kBlend{0.24f, 0.44f, 0.24f, 1};
constexpr ColorRGBA kBaseMap{0.6f, 0.4f, 0.2f, 1};
constexpr ColorRGBA kLightmap{0.8f, 0.6f, 0.4f, 1};

struct Mode {
    std::string_view baseMap;
    std::string_view firstPass;
    std::string_view addPass;
    bool isLightmapped;
};

constexpr Mode kModes[] = {
    {"VertexLit-BaseMap", "Vertexlit-FirstPass", "Vertexlit-AddPass", false},
    {"Lightmap-BaseMap", "Lightmap-FirstPass", "Lightmap-AddPass", true},
    {"Realtime-BaseMap", "Realtime-FirstPass", "Realtime-AddPass", false},
};

void SetGlobal(std::string_view name, const ColorRGBA& value)
{
    ShadeLang::GetGlobalProperties()->SetVector(FastPropertyName(name), {value.r, value.g, value.b, value.a});
}

/// Draws terrain materials one over the other, as a terrain's passes are drawn, under the studio's light.
class SplatShaders : public Studio {
protected:
    static Material& Dress(const Mode& mode, std::string_view shader, const ColorRGBA& weights,
                           std::span<const ColorRGBA> splats)
    {
        Material& material = MakeMaterial(std::string(kPrefix) + std::string(shader));
        Set(material, "_Control", MakeTexture(weights));
        for (size_t layer = 0; layer < splats.size(); ++layer)
            Set(material, "_Splat" + std::to_string(layer), MakeTexture(splats[layer]));
        Set(material, "_BaseMap", MakeTexture(kBaseMap));
        if (mode.isLightmapped)
            Set(material, "_LightMap", MakeTexture(kLightmap));
        return material;
    }

    /// What the light makes of a colour on the face that the camera sees.
    static ColorRGBA Light(const Mode& mode, const ColorRGBA& albedo)
    {
        const float facing = Dot(Vector3f(0, 0, -1), kToLight);
        return albedo * (mode.isLightmapped ? kLightmap : kAmbient + kLight * 2 * facing);
    }

    ColorRGBA Shoot(std::initializer_list<Material*> passes)
    {
        m_Camera.StandaloneSetup();
        m_Camera.Clear();
        SetGlobal("_ModelLightColor0", kLight);
        SetGlobal("_ObjectSpaceLightPos0", {kToLight.x, kToLight.y, kToLight.z, 0});
        GetGfxDevice().SetAmbient(kAmbient / 2);
        for (Material* material : passes) {
            // Each material is drawn as an object of its own, so each gets the ambient light of a first pass.
            SetGlobal("_PPLAmbient", kAmbient / 2);
            const ShadeLang::SubShader& subShader = material->GetShader()->GetParsedShader().GetSubShader(0);
            bool isFirstPass = true;
            for (int32_t pass = 0; pass < subShader.GetPassCount(); ++pass) {
                const LightMode lightMode = subShader.GetPass(pass).GetLightMode();
                if (lightMode != LightMode::Always && lightMode != LightMode::PixelOrNone &&
                    lightMode != LightMode::Pixel)
                    continue;
                SetupPassAmbientState(std::exchange(isFirstPass, false), ColorRGBA::kWhite);
                EXPECT_TRUE(material->SetPass(pass));
                DrawMeshSubsetWithCurrentPass(*GetBuiltinResource<Mesh>("Cube.fbx"), 0);
            }
        }
        return m_Window.Capture().GetCenter();
    }
};
VORNA_ON_EVERY_BACK_END(SplatShaders);

TEST_P(SplatShaders, AFirstPassBlendsFourSplatsByTheControlChannelsAndAnAddPassSumsItsOwnOnTop)
{
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.firstPass);
        Material& first = Dress(mode, mode.firstPass, kWeights, kSplats);
        EXPECT_EQ(first.GetTag("SplatCount", false, ""), "4");
        EXPECT_THAT(Shoot({&first}), IsColor(Light(mode, kBlend)));

        // A fifth splat, white, weighs 0.2 in the second control texture.
        Material& add = Dress(mode, mode.addPass, {0.2f, 0, 0, 0}, std::array{ColorRGBA::kWhite});
        EXPECT_EQ(add.GetTag("SplatCount", false, ""), "4");
        EXPECT_GT(add.GetRenderQueue(), 0);
        EXPECT_THAT(Shoot({&first, &add}), IsColor(Light(mode, kBlend + ColorRGBA(0.2f, 0.2f, 0.2f, 0))));
    }
}

TEST_P(SplatShaders, FogCoversTheGroundOnceHoweverManyPassesAddToIt)
{
    constexpr float kExponentialSquared = 3, kDensity = 0.4f;
    const ColorRGBA fog = GetRenderSettings().GetFogColor();
    ShadeLang::PropertySheet& globals = *ShadeLang::GetGlobalProperties();
    globals.SetFloat(FastPropertyName("_FogDensity"), kDensity);
    globals.SetVector(FastPropertyName("_FogColor"), {fog.r, fog.g, fog.b, fog.a});
    globals.SetFloat(FastPropertyName("_FogMode"), kExponentialSquared);
    const float clearShare = std::exp(-Square(kDensity * kCameraDistance));
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.firstPass);
        Material& first = Dress(mode, mode.firstPass, kWeights, kSplats);
        Material& add = Dress(mode, mode.addPass, {0.2f, 0, 0, 0}, std::array{ColorRGBA::kWhite});
        const ColorRGBA clear = Light(mode, kBlend + ColorRGBA(0.2f, 0.2f, 0.2f, 0));
        EXPECT_THAT(Shoot({&first, &add}), IsColor(Lerp(fog, clear, clearShare)));
    }
    globals.SetFloat(FastPropertyName("_FogMode"), 0);
}

TEST_P(SplatShaders, TheBaseMapShadersDrawTheBaseMapLit)
{
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.baseMap);
        EXPECT_THAT(Shoot({&Dress(mode, mode.baseMap, kWeights, kSplats)}), IsColor(Light(mode, kBaseMap)));
    }
}

TEST_P(SplatShaders, RealtimeSplatsGiveWayToTheBaseMapFromEightyPercentOfTheDistanceOn)
{
    const Mode& mode = kModes[2];
    Material& first = Dress(mode, mode.firstPass, kWeights, kSplats);
    Material& add = Dress(mode, mode.addPass, {0.2f, 0, 0, 0}, std::array{ColorRGBA::kWhite});
    const ColorRGBA splats = kBlend + ColorRGBA(0.2f, 0.2f, 0.2f, 0);
    // The face lies kCameraDistance in front of the camera. The fade of a distance d is z / (0.2 d) - 4.
    const struct {
        float distance;
        ColorRGBA seen;
    } cases[] = {
        {kCameraDistance, kBaseMap},
        {kCameraDistance / 0.9f, Lerp(splats, kBaseMap, 0.5f)},
        {kCameraDistance / 0.8f, splats},
        {100, splats},
    };
    for (const auto& [distance, seen] : cases) {
        SCOPED_TRACE(distance);
        const ColorRGBA fade(1, 1 / distance, 1 / (0.2f * distance), -4);
        for (Material* material : {&first, &add})
            material->SetColor(FastPropertyName("_RealtimeFade"), fade);
        EXPECT_THAT(Shoot({&first, &add}), IsColor(Light(mode, seen)));
    }
}

} // namespace
} // namespace Vorna
