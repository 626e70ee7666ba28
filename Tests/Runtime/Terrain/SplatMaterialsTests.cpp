/*
 * Checks the materials that draw a terrain's splats near the camera and its base map, for each of
 * three lighting modes. SetSplats feeds prototypes into the terrain data, and SplatMaterials turns
 * them into passes of four splats, each pass bound to the alphamap texture of the same index.
 * Materials are kept between calls, so the tests compare both what is bound and which material
 * objects come back. The same fixture also runs on a null device, where the shaders fall back to a
 * single plain pass.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"
#include "Tests/Support/Resources/EngineWithResources.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

// The modes are made from their numbers; the tests use -1 and 3 as the values just outside the
// range.
constexpr TerrainLightingMode kVertexLit = static_cast<TerrainLightingMode>(0);
constexpr TerrainLightingMode kLightmap = static_cast<TerrainLightingMode>(1);
constexpr TerrainLightingMode kRealtime = static_cast<TerrainLightingMode>(2);

const FastPropertyName kControl("_Control");
const FastPropertyName kBaseMap("_BaseMap");
const FastPropertyName kLightMap("_LightMap");

FastPropertyName SplatProperty(int32_t layer)
{
    return FastPropertyName("_Splat" + std::to_string(layer));
}

/// A 33 x 33 terrain of 32 x 1 x 32 with the built-in shaders at hand, on a device with programs or, as in batch mode,
/// without.
class SplatMaterialsTests : public testing::Test {
protected:
    explicit SplatMaterialsTests(bool hasPrograms = true)
    {
        // The device has to be in place before the engine starts, and the terrain data needs the
        // engine. The optionals let the constructor choose the device first and build the rest in
        // that order.
        if (hasPrograms)
            m_Device.emplace();
        else
            SetGfxDevice(CreateNullGfxDevice());
        m_Engine.emplace();
        data = &MakeObject<TerrainData>();
        data->GetHeightmap().SetResolution(0);
        data->GetSplatDatabase().Init(16, 16);
        materials.emplace(data);
    }

    ~SplatMaterialsTests() override
    {
        // Teardown runs backwards: materials, engine, device. The null device is not a member, so
        // it has to be destroyed here by hand, and that may happen only once the engine is gone,
        // hence the explicit resets.
        materials.reset();
        m_Engine.reset();
        if (m_Device)
            m_Device.reset();
        else
            DestroyGfxDevice();
    }

    /// Splat i has a texture of its own and tiles of i + 1 by 2 (i + 1).
    void SetSplats(int32_t count)
    {
        // The list only grows, so splat i has the same texture after a smaller count is set, and
        // textures[i] stays valid for splats that were dropped.
        while (std::ssize(textures) < count) {
            Texture2D& texture = MakeObject<Texture2D>();
            texture.InitTexture(4, 4, TextureFormat::RGBA32);
            textures.push_back(&texture);
        }
        std::vector<SplatPrototype> splats;
        for (int32_t i = 0; i < count; ++i)
            splats.push_back({textures[i], {float(i + 1), float(2 * (i + 1))}});
        data->GetSplatDatabase().SetSplatPrototypes(splats);
    }

    LogCapture log;
    std::optional<ScopedRecordingDevice> m_Device;
    std::optional<EngineWithResources> m_Engine;
    TerrainData* data = nullptr;
    std::optional<SplatMaterials> materials;
    std::vector<Texture2D*> textures;
};

TEST_F(SplatMaterialsTests, EachFourSplatsGetAPassAndALastPassOnlyTheSplatsItReaches)
{
    SetSplats(12);
    const std::span<Material* const> twelve = materials->GetSplatMaterials(kVertexLit, 100);
    ASSERT_EQ(twelve.size(), 3u);
    SetSplats(9);
    const std::span<Material* const> passes = materials->GetSplatMaterials(kVertexLit, 100);
    ASSERT_EQ(passes.size(), 3u);
    const SplatDatabase& splats = data->GetSplatDatabase();
    for (int32_t pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        Material& material = *passes[pass];
        // Going from 12 splats to 9 must reuse the three materials rather than make new ones.
        EXPECT_EQ(&material, twelve[pass]);
        EXPECT_EQ(material.GetShader()->GetName(), pass == 0 ? "Hidden/TerrainEngine/Splatmap/Vertexlit-FirstPass"
                                                             : "Hidden/TerrainEngine/Splatmap/Vertexlit-AddPass");
        EXPECT_EQ(material.GetHideFlags(), HideFlags::HideAndDontSave);
        // The shaders' queue is "Geometry-100".
        EXPECT_EQ(material.GetRenderQueue(), 1900 + pass);
        EXPECT_EQ(material.GetTexture(kControl), splats.GetAlphamapTexture(pass));
        for (int32_t layer = 0; layer < 4; ++layer) {
            // The third pass reaches only splat 8; its other layers keep the splats of the twelve.
            const int32_t i = pass * 4 + layer;
            EXPECT_EQ(material.GetTexture(SplatProperty(layer)), textures[i]) << layer;
            // The scale is terrain size over tile size. Splat 0 has tiles of 1 x 2 on 32 x 32
            // ground, which gives (32, 16); splat 8 has 9 x 18, which gives (32 / 9, 16 / 9).
            EXPECT_EQ(material.GetTextureScale(SplatProperty(layer)), Vector2f(32.0f / (i + 1), 16.0f / (i + 1)));
        }
    }

    SetSplats(5);
    EXPECT_EQ(materials->GetSplatMaterials(kVertexLit, 100).size(), 2u);
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

TEST_F(SplatMaterialsTests, WithoutSplatsOnePassDrawsWithNoSplatTextures)
{
    const std::span<Material* const> passes = materials->GetSplatMaterials(kVertexLit, 100);
    // One pass remains even with nothing to blend, so the ground is still drawn.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->GetTexture(kControl), nullptr);
    EXPECT_EQ(passes[0]->GetTexture(SplatProperty(0)), nullptr);
}

TEST_F(SplatMaterialsTests, EachModeHasItsOwnShadersLightmapAndFade)
{
    Texture2D& lightmap = MakeObject<Texture2D>();
    data->SetLightmap(&lightmap);
    SetSplats(2);
    data->GetSplatDatabase().RecalculateBaseMapIfDirty();

    // The references are held across the later calls, so asking for one mode must not destroy the
    // materials of another.
    Material& vertexLit = *materials->GetSplatMaterials(kVertexLit, 100)[0];
    Material& lightmapped = *materials->GetSplatMaterials(kLightmap, 100)[0];
    Material& realtime = *materials->GetSplatMaterials(kRealtime, 200)[0];
    EXPECT_EQ(lightmapped.GetShader()->GetName(), "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    EXPECT_EQ(realtime.GetShader()->GetName(), "Hidden/TerrainEngine/Splatmap/Realtime-FirstPass");
    EXPECT_EQ(vertexLit.GetTexture(kLightMap), nullptr);
    EXPECT_EQ(lightmapped.GetTexture(kLightMap), &lightmap);
    EXPECT_EQ(realtime.GetTexture(kBaseMap), data->GetSplatDatabase().GetBaseMap());
    // From 0 at 160 to 1 at 200.
    const ColorRGBA fade = realtime.GetColor(FastPropertyName("_RealtimeFade"));
    // The last two values are a scale and an offset for the distance d: d / 40 - 4 gives 0 at 160,
    // 0.5 at 180 and 1 at 200. The fade thus takes the last 40 of the 200 asked for.
    EXPECT_EQ(fade, ColorRGBA(1, 1.0f / 200, 1.0f / 40, -4));

    Material& baseMap = *materials->GetBaseMapMaterial(kLightmap);
    EXPECT_EQ(baseMap.GetShader()->GetName(), "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap");
    EXPECT_EQ(baseMap.GetTexture(kBaseMap), data->GetSplatDatabase().GetBaseMap());
    EXPECT_EQ(baseMap.GetTexture(kLightMap), &lightmap);
    EXPECT_EQ(materials->GetBaseMapMaterial(kLightmap), &baseMap);
    EXPECT_EQ(materials->GetBaseMapMaterial(kVertexLit)->GetShader()->GetName(),
              "Hidden/TerrainEngine/Splatmap/VertexLit-BaseMap");

    for (const int32_t outside : {-1, 3}) {
        EXPECT_TRUE(materials->GetSplatMaterials(static_cast<TerrainLightingMode>(outside), 100).empty());
        EXPECT_EQ(materials->GetBaseMapMaterial(static_cast<TerrainLightingMode>(outside)), nullptr);
    }

    // IDs are noted before Cleanup, since the references must not be used once the materials are
    // destroyed.
    const int32_t ids[] = {realtime.GetInstanceID(), baseMap.GetInstanceID()};
    materials->Cleanup();
    for (const int32_t id : ids)
        EXPECT_EQ(FindObject(id), nullptr);
}

class SplatMaterialsWithoutPrograms : public SplatMaterialsTests {
protected:
    // Passing false selects the null device in the base constructor, before the engine looks up
    // any shader.
    SplatMaterialsWithoutPrograms() : SplatMaterialsTests(false) {}
};

TEST_F(SplatMaterialsWithoutPrograms, TheFallbackDrawsOnePassWithoutSplats)
{
    // Six splats would take two passes on a device with programs, so a single pass shows that the
    // fallback was chosen.
    SetSplats(6);
    const std::span<Material* const> passes = materials->GetSplatMaterials(kRealtime, 100);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->GetTexture(kControl), nullptr);
    EXPECT_EQ(passes[0]->GetTexture(SplatProperty(0)), nullptr);
}

TEST_F(SplatMaterialsTests, SplatsBeyondTheLastPassSlotAreNotDrawn)
{
    // Three splats more than the slots hold would need one pass beyond kMaxPasses; the surplus is
    // dropped and the passes that fit are still returned.
    SetSplats(SplatMaterials::kMaxPasses * 4 + 3);
    EXPECT_EQ(materials->GetSplatMaterials(kRealtime, 100).size(), size_t{SplatMaterials::kMaxPasses});
}

} // namespace
} // namespace Vorna
