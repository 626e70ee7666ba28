#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/BuiltinResources/Studio.h"

namespace Vorna {
namespace {

class TreeShaders : public Studio {};
VORNA_ON_EVERY_BACK_END(TreeShaders);

TEST_P(TreeShaders, BarkAndLeavesNameTheirImposterTwinsAndCastShadows)
{
    for (const char* name : {"Nature/Soft Occlusion Bark", "Nature/Soft Occlusion Leaves"}) {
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
    Material& bark = MakeMaterial("Nature/Soft Occlusion Bark");
    Set(bark, "_MainTex", MakeTexture(ColorRGBA::kWhite));
    EXPECT_FALSE(IsColor(kBackground).Matches(Shoot(bark)));
    // Scaled to nothing, no tree is left to see.
    Set(bark, "_Scale", ColorRGBA(0, 0, 0, 1));
    EXPECT_THAT(Shoot(bark), IsColor(kBackground));

    Material& leaves = MakeMaterial("Nature/Soft Occlusion Leaves");
    Set(leaves, "_MainTex", MakeTexture(ColorRGBA(1, 1, 1, 0.4f)));
    leaves.SetFloat(FastPropertyName("_Cutoff"), 0.3f);
    EXPECT_FALSE(IsColor(kBackground).Matches(Shoot(leaves)));
    leaves.SetFloat(FastPropertyName("_Cutoff"), 0.5f);
    EXPECT_THAT(Shoot(leaves), IsColor(kBackground));
}

} // namespace
} // namespace Vorna
