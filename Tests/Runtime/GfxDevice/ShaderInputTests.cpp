/*
 * Checks the values that feed shaders, without drawing anything: property names and their numbers,
 * built-in parameters found by name, references resolved through a ShaderContext, packed texture
 * combiners, and the binding of vertex channels to targets. Names and the shader context are
 * shared by the whole process, so the tests use names of their own and take the context away
 * again.
 */
#include "Runtime/GfxDevice/BuiltinProgramParameters.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Tests/Support/LogCapture.h"

#include <thread>

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

TEST(FastPropertyName, NumbersDistinctTextsDensely)
{
    const FastPropertyName name("_Dense");
    const FastPropertyName otherCase("_dense");
    // Holds only if both texts are new to the process and nothing else is named in between. Names
    // that differ in case count as different.
    EXPECT_EQ(otherCase.GetIndex(), name.GetIndex() + 1);
    EXPECT_EQ(FastPropertyName("_Dense"), name);
    EXPECT_EQ(otherCase.GetName(), "_dense");
    EXPECT_EQ(FastPropertyName().GetName(), "<noninit>");
    // No name has the next index yet, and asking for it gives the same placeholder as a name never
    // set.
    EXPECT_EQ(FastPropertyName::FromIndex(otherCase.GetIndex() + 1).GetName(), "<noninit>");
}

TEST(FastPropertyName, ThreadsAgreeOnTheirNames)
{
    const auto intern = [](std::vector<FastPropertyName>& names) {
        for (int i = 0; i < 2000; ++i)
            names.emplace_back("_Raced" + std::to_string(i));
    };
    std::vector<FastPropertyName> mine, theirs;
    // Both threads name the same 2000 texts in the same order, so they compete for nearly each new
    // number.
    std::thread loader(intern, std::ref(theirs));
    intern(mine);
    loader.join();
    // Compared only after the join, as the other thread fills theirs until then.
    EXPECT_EQ(mine, theirs);
    // A text numbered twice in the race would use up an extra number and make the distance larger
    // than 1999.
    EXPECT_EQ(mine.back().GetIndex() - mine.front().GetIndex(), 1999);
}

TEST(BuiltinProgramParameters, SlotsMatchTheirNames)
{
    EXPECT_EQ(FindBuiltinMatrixParam(FastPropertyName("glstate_matrix_texture0")), BuiltinMatrixParam::Texture0);
    EXPECT_EQ(FindBuiltinVectorParam(FastPropertyName("glstate_light0_attenuation")),
              BuiltinVectorParam::Light0Attenuation);
    // The name belongs to a matrix, so the search among vectors has to come back empty.
    EXPECT_EQ(FindBuiltinVectorParam(FastPropertyName("glstate_matrix_mvp")), std::nullopt);
}

TEST(VectorRef, ResolvesThroughTheInstalledContext)
{
    struct Sheet : ShaderContext {
        float LookupFloat(FastPropertyName) override { return 9; }
        Vector4f LookupVector(FastPropertyName) override { return {5, 6, 7, 8}; }
    } sheet;
    ShadeLang::VectorRef mixed(1, 2, 3, 4);
    mixed.components[1].SetReference("_Float");
    ShadeLang::VectorRef whole = mixed;
    // A reference for the whole vector takes precedence over its components, including the _Float
    // reference copied from mixed.
    whole.SetReference("_Vector");

    SetShaderContext(&sheet);
    EXPECT_EQ(mixed.Get(), Vector4f(1, 9, 3, 4));
    EXPECT_EQ(whole.Get(), Vector4f(5, 6, 7, 8));
    // Without a context, references give zero while plain numbers stay. It also keeps the process
    // from holding a pointer to sheet, which ends with this test.
    SetShaderContext(nullptr);
    EXPECT_EQ(mixed.Get(), Vector4f(1, 0, 3, 4));
    EXPECT_EQ(whole.Get(), Vector4f());
}

TEST(CombineCode, PacksAndUnpacks)
{
    using enum CombineSource;
    using enum CombineModifier;
    // From the top byte down, the word holds scale, A, operation and B. A source takes the low
    // bits of its byte, alpha adds 4 and one-minus adds 8: 0x02 is the scale, 0x05 Texture with
    // Alpha, 0x01 Modulate and 0x0b Primary with OneMinus.
    EXPECT_EQ(CombineCode::Binary(CombineOperation::Modulate, {Texture, Alpha}, {Primary, OneMinus}, 2).GetBits(),
              0x0205010bu);
    // C keeps its whole modifier in the operation byte, though it is read back as an alpha either way.
    const std::tuple<TernaryCombineOperation, CombineOperand, uint32_t, CombineModifier> kTernaries[] = {
        {TernaryCombineOperation::MultiplySubtract, {Constant, OneMinus}, 0x0101ea00, OneMinusAlpha},
        {TernaryCombineOperation::Lerp, {Primary, Alpha}, 0x01018700, Alpha},
        {TernaryCombineOperation::MultiplyAdd, {Texture, OneMinusAlpha}, 0x0101ad00, OneMinusAlpha},
        {TernaryCombineOperation::MultiplyAddSigned, {Texture}, 0x0101c100, Alpha},
    };
    for (const auto& [operation, c, bits, readAs] : kTernaries) {
        const CombineCode code = CombineCode::Ternary(operation, {Texture}, {Previous}, c);
        EXPECT_EQ(code.GetBits(), bits);
        EXPECT_EQ(code.GetTernaryOperation(), operation);
        EXPECT_EQ(code.GetC(), (CombineOperand{c.source, readAs}));
    }

    const CombineCode code(0x040da70b); // The low bits of its operation spell a dot product.
    EXPECT_TRUE(code.IsTernary());
    EXPECT_FALSE(code.Is(CombineOperation::Dot3RGBA));
    // The operation byte 0xa7 splits into 0xa0, MultiplyAdd, and 0x07, Primary with Alpha as C.
    EXPECT_EQ(code.GetTernaryOperation(), TernaryCombineOperation::MultiplyAdd);
    EXPECT_EQ(code.GetA(), (CombineOperand{Texture, OneMinusAlpha}));
    EXPECT_EQ(code.GetB(), (CombineOperand{Primary, OneMinus}));
    EXPECT_EQ(code.GetC(), (CombineOperand{Primary, Alpha}));
    EXPECT_EQ(code.GetScale(), 4u);
}

TEST(ChannelAssigns, RefusesPairsThatMakeNoSense)
{
    const struct {
        const char* channel;
        int32_t target;
        const char* reportedAs; // Null for a valid pair.
    } cases[] = {
        {"Vertex", 1, nullptr},     {"color", 2, nullptr},       {"normal", 3, nullptr},  {"texcoord", 4, nullptr},
        {"texcoord1", 12, nullptr}, {"tangent", 14, nullptr},    {"vertex", 28, nullptr}, {"normal", 5, "NORMAL"},
        {"tangent", 3, "TANGENT"},  {"texcoord", 0, "TEXCOORD"}, {"color", 29, "COLOR"},  {"texcoord2", 13, "<none>"},
    };
    LogCapture log;
    for (const auto& [name, target, reportedAs] : cases) {
        ChannelAssigns assigns;
        assigns.Bind(ChannelAssigns::ChannelFromName(name), VertexTarget{target});
        // A valid pair sets just the bit of its target, 1 << 12 for texcoord1; a refused one
        // leaves the mask at zero.
        EXPECT_EQ(assigns.GetTargetMask(), reportedAs ? 0 : 1u << target) << name;
        if (reportedAs) {
            // Exactly one message is expected, so one logged by a valid pair before this would
            // fail here too.
            EXPECT_THAT(log.Take(), ElementsAre(std::string("ShadeLang error: Invalid channel binding (") + reportedAs +
                                                " to " + std::to_string(target) + ")"));
        }
    }
}

TEST(ChannelAssigns, UnbindingKeepsTheChannelButMergingDoesNotCarryIt)
{
    ChannelAssigns assigns;
    assigns.Bind(VertexChannel::TexCoord1, TexCoordTarget(0));
    assigns.Bind(VertexChannel::Normal, VertexTarget::Normal);
    assigns.Unbind(VertexTarget::Normal);
    // Normal stays in the channel mask although its target is free again.
    EXPECT_EQ(assigns.GetChannelMask(), ChannelMask::TexCoord1 | ChannelMask::Normal);

    ChannelAssigns merged;
    merged.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
    merged.MergeFrom(assigns);
    // Merging goes by the bound targets, so TexCoord1 comes along and Normal, bound to nothing,
    // does not. The Vertex binding already there is kept.
    EXPECT_EQ(merged.GetChannelMask(), ChannelMask::Vertex | ChannelMask::TexCoord1);
    EXPECT_EQ(merged.GetSource(TexCoordTarget(0)), VertexChannel::TexCoord1);
}

} // namespace
} // namespace Vorna
