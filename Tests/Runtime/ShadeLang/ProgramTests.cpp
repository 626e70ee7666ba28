/*
 * Checks how a program chooses among its variants. The tests build variants and programs through
 * the fixture, enable keywords, and then read the result from IsSupported, the bound device state
 * or the shadow mask. Keyword names turn into bit positions of one 64-bit mask shared through
 * ShaderKeywords, and that mask decides which variant Apply binds.
 */
#include "Tests/Runtime/ShadeLang/ModelFixture.h"

namespace Vorna::ShadeLang {
namespace {

using Programs = ModelFixture;

TEST_F(Programs, NeedAWorkingVariantOfEveryKindOffered)
{
    const SubProgram vertex = MakeVariant("!!ARBvp1.0");
    const SubProgram broken = MakeVariant("!!ARBfp1.0 BROKEN");
    const SubProgram foreign = MakeVariant("ps_2_0");
    EXPECT_FALSE(MakeProgram({foreign})->IsSupported());
    // A variant in a foreign language offers no kind, so it neither spoils a working vertex
    // variant nor counts as support by itself.
    EXPECT_TRUE(MakeProgram({vertex, foreign})->IsSupported());
    EXPECT_FALSE(MakeProgram({vertex, broken})->IsSupported());
    EXPECT_TRUE(MakeProgram({vertex, broken, MakeVariant("!!ARBfp1.0")})->IsSupported());
}

TEST_F(Programs, SwitchToTheFirstVariantWithTheMostKeywordsEnabled)
{
    Pass pass;
    pass.SetProgram(MakeProgram({MakeVariant("!!ARBvp1.0 a", {"A"}), MakeVariant("!!ARBvp1.0 ab", {"A", "B"}),
                                 MakeVariant("!!ARBvp1.0 ba", {"B", "A"}), MakeVariant("!!ARBfp1.0 plain"),
                                 MakeVariant("!!ARBfp1.0 a", {"A"})}));
    ASSERT_TRUE(pass.Prepare());
    const auto apply = [&] {
        pass.Apply();
        return device->state.vertexProgram.text + ", " + device->state.fragmentProgram.text;
    };
    EXPECT_EQ(apply(), "!!ARBvp1.0 a, !!ARBfp1.0 plain");
    ShaderKeywords::Enable(ShaderKeywords::GetKeywordIndex("A"));
    ShaderKeywords::Enable(ShaderKeywords::GetKeywordIndex("B"));
    // "ab" and "ba" both have two enabled keywords, so the earlier one wins.
    EXPECT_EQ(apply(), "!!ARBvp1.0 ab, !!ARBfp1.0 a");
    ShaderKeywords::Disable(ShaderKeywords::GetKeywordIndex("B"));
    // With B off the three vertex variants tie at one keyword each. A disabled keyword does not
    // rule a variant out, it just adds nothing.
    EXPECT_EQ(apply(), "!!ARBvp1.0 a, !!ARBfp1.0 a");
}

TEST_F(Programs, ReportTheShadowsThatTheirFragmentsCanReceive)
{
    using enum ShadowKeywordMask;
    const auto maskOf = [](std::string_view text, const std::vector<std::string>& keywords) {
        return MakeProgram({MakeVariant(text, keywords)})->GetShadowKeywordMask();
    };
    EXPECT_EQ(maskOf("!!ARBfp1.0", {"SHADOWS_SCREEN", "SHADOWS_CUBE"}), Cube);
    EXPECT_EQ(maskOf("!!GLSL", {"SHADOWS_SCREEN", "SHADOWS_NATIVE"}), Native | Screen);
    EXPECT_EQ(maskOf("!!ARBvp1.0", {"SHADOWS_NATIVE"}), None);
}

TEST_F(Programs, ShareTheLastKeywordOnceAllOthersAreTaken)
{
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("SHADOWS_PCF4"), ShaderKeyword::ShadowsPCF4);
    // The first new name must get index 11, so names registered by other tests must not linger.
    // "11" to "62" get their own index, and "63" to "69" share 63.
    for (int32_t index = 11; index < 70; ++index)
        EXPECT_EQ(ToUnderlying(ShaderKeywords::GetKeywordIndex(IntToString(index))), std::min(index, 63));
    ShaderKeywords::Enable(ShaderKeywords::GetKeywordIndex("one more"));
    EXPECT_EQ(ShaderKeywords::GetEnabledMask(), uint64_t{1} << 63);
}

} // namespace
} // namespace Vorna::ShadeLang
