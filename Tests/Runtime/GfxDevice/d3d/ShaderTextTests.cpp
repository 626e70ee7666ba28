/*
 * Compares generated shader assembly with the expected text, so no device is needed. Pixel shaders
 * are written from combiner stages, vertex shaders from a key that selects the fragments to join.
 * Since the text is matched literally, a change in register choice, instruction order or line
 * breaks shows up here.
 */
#include "Runtime/GfxDevice/d3d/CombinerPixelShader.h"
#include "Runtime/GfxDevice/d3d/VertexPipeShaders.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using enum CombineOperation;
using testing::HasSubstr;

constexpr CombineOperand kPrevious{CombineSource::Previous}, kTexture{CombineSource::Texture};
constexpr CombineOperand kConstant{CombineSource::Constant}, kPrimary{CombineSource::Primary};
constexpr CombineCode kTextureAlone = CombineCode::Binary(Replace, kTexture);

TEST(CombinerPixelShader, WritesAnInstructionPairForEachStage)
{
    const TextureCombinerDesc stages[] = {{{}, CombineCode::Binary(Modulate, kTexture, kPrevious, 2), kTextureAlone},
                                          {{}, CombineCode::Binary(AddSigned, kTexture, kPrevious), kTextureAlone}};
    // The first flag says whether the primary color comes from the vertices (v0) or from a
    // constant (c4); the second adds the specular color v1 at the end.
    EXPECT_EQ(WriteCombinerPixelShader(std::span(stages).first(1), {true}),
              "ps_1_1\ntex t0\nmul_x2 r0.rgb, t0, v0\n+mov r0.a, t0\n");
    // The doubled result is saturated here because another stage reads it; as the last stage above
    // it is not.
    EXPECT_EQ(WriteCombinerPixelShader(stages, {false, true}),
              "ps_1_1\ntex t0\ntex t1\nmul_x2_sat r0.rgb, t0, c4\n+mov r0.a, t0\n"
              "add r0.rgb, t1, r0_bias\n+mov r0.a, t1\nadd r0.rgb, r0, v1");
}

TEST(CombinerPixelShader, GivesEachMovedConstantItsOwnTemporary)
{
    const TextureCombinerDesc stage{{}, CombineCode::Binary(Dot3RGBA, kConstant, kPrimary)};
    // The dot product expands both operands from 0..1 to -1..1 with _bx2, which is applied to
    // temporaries and not to the constants. With one shared temporary, the second move would
    // overwrite the first operand.
    EXPECT_EQ(WriteCombinerPixelShader({&stage, 1}, {false}),
              "ps_1_1\ntex t0\nmov_sat r1.rgb, c0\nmov_sat r2.rgb, c4\ndp3 r0, r1_bx2, r2_bx2\n");
}

std::string WriteVertexShader(const VertexPipeKey& key)
{
    std::string text;
    ChooseShaderFragments(key).BuildText(text);
    return text;
}

TEST(VertexPipeShader, IsPositionAndWhiteWithoutLightsOrTextures)
{
    EXPECT_EQ(WriteVertexShader({}), "vs_2_0\ndcl_position v0\n\ndp4 oPos.x, v0, c0\ndp4 oPos.y, v0, c1\n"
                                     "dp4 oPos.z, v0, c2\ndp4 oPos.w, v0, c3\n\nmov oD0, c45.z\n");
}

TEST(VertexPipeShader, KeepsAValueInItsRegisterForAsLongAsItIsRead)
{
    // Units 1 and 2 keep their defaults and pass the first coordinates through.
    VertexPipeKey key{.unitCount = 4};
    key.units[0].source = VertexPipeKey::Source::SphereMap;
    // Two components need x and y of the normal, weighted by c24 and c25, plus the offset in c27;
    // c26 is not read.
    key.units[3] = {VertexPipeKey::MatrixKind::TwoComponents, VertexPipeKey::Source::EyeNormal};
    // The normal holds r0 to the end. The position's r1 goes on to the reflection, then to the first coordinates.
    EXPECT_THAT(WriteVertexShader(key),
                AllOf(HasSubstr("dcl_normal v1\ndcl_texcoord0 v2\n"),
                      HasSubstr("mov oT0, r2\n\nmov oT1, r1\n\nmov oT2, r1\n"),
                      HasSubstr("mul r1, r0.y, c25\nmad r1, c24, r0.x, r1\nadd oT3, c27, r1\n")));
}

} // namespace
} // namespace Vorna
