/*
 * Checks how property values are stored in sheets and found again by name. A lookup through the
 * current shader falls from the material sheet to the light sheet to the global one, and the tests
 * set values at these levels and read them back. Further cases cover default textures, merging,
 * builtin slots inside a growing sheet, and the packed block that is replayed into a sheet.
 */
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"
#include "Tests/Runtime/ShadeLang/ModelFixture.h"

namespace Vorna::ShadeLang {
namespace {

using Properties = ModelFixture;

TEST_F(Properties, AreLookedUpInTheMaterialThenTheLightThenTheGlobals)
{
    const FloatRef amount(kAmount);
    // Properties set nowhere still read as defined values: zero for floats and vectors, identity
    // for matrices.
    EXPECT_EQ(amount.Get(), 0);
    EXPECT_EQ(VectorRef(kColor).Get(), Vector4f());
    EXPECT_EQ(shader.LookupMatrix(kProjector), Matrix4x4f::kIdentity);

    BuiltinPropertySheet light;
    SetGlobalProperties(PropertyLevel::Light, &light);
    // The sheets are filled from the weakest level to the strongest with 1, 2 and 3, so each read
    // returns the newest value only if that level hides the ones before it.
    for (float value = 1; PropertySheet * sheet : std::array<PropertySheet*, 3>{&globals, &light, &material}) {
        sheet->SetFloat(kAmount, value);
        EXPECT_EQ(amount.Get(), value++);
    }
    SetCurrentShader(nullptr);
    // All three sheets still hold the value, but without a current shader the reference reads
    // zero.
    EXPECT_EQ(amount.Get(), 0);
}

TEST_F(Properties, WithoutATextureStandForTheGlobalOfTheirDefaultName)
{
    FakeTexture white(1), own(2), global(3);
    const FastPropertyName whiteName("white");
    material.DeclareTexture(kMainTex, {.defaultTextureName = whiteName});
    EXPECT_EQ(shader.LookupTexEnv(kMainTex).GetTextureID(), TextureID::None);
    globals.SetTexture(kMainTex, &global);
    // No global called "white" exists yet, so the lookup goes on to the global with the property's
    // own name.
    EXPECT_EQ(shader.LookupTexEnv(kMainTex).GetTextureInstanceID(), 3);
    globals.SetTexture(whiteName, &white);
    // Once it exists, the global of the default name beats the global of the property's own name.
    EXPECT_EQ(shader.LookupTexEnv(kMainTex).GetTextureInstanceID(), 1);
    material.SetTexture(kMainTex, &own);
    EXPECT_EQ(shader.LookupTexEnv(kMainTex).GetTextureInstanceID(), 2);
    // Assigning null brings the default back, and the returned environment already shows it.
    EXPECT_EQ(material.SetTexture(kMainTex, nullptr).GetTextureID(), TextureID{1});
}

TEST_F(Properties, KeepATextureOfTheWrongDimensionAndPublishTheSizeOfARectangle)
{
    FakeTexture flat(1), rectangle(2, TextureDimension::Rect);
    material.DeclareTexture(kMainTex, {.declaredDimension = TextureDimension::Cube});
    // A mismatch is only reported. The flat texture is still stored in the cube property.
    EXPECT_EQ(material.SetTexture(kMainTex, &flat).GetTextureInstanceID(), 1);
    EXPECT_THAT(log.Take(), testing::ElementsAre("Error assigning 2D texture to cubemap texture property '_MainTex': "
                                                 "Dimensions must match"));

    const FastPropertyName texelSize("_MainTex_TexelSize");
    EXPECT_FALSE(material.HasProperty(texelSize));
    rectangle.info.texelSize = {0.5f, 0.25f, 2, 4};
    globals.SetTexture(kMainTex, &rectangle);
    // The flat texture replaces the rectangle but leaves the published texel size as it was. The
    // globals declare no dimension for this name, so neither assignment logs an error.
    globals.SetTexture(kMainTex, &flat);
    EXPECT_EQ(shader.LookupVector(texelSize), rectangle.info.texelSize);
    EXPECT_THAT(log.Take(), testing::IsEmpty());
}

TEST_F(Properties, AreMergedAndInterpolated)
{
    FakeTexture mine(1), theirs(2);
    PropertySheet other;
    other.SetFloat(kAmount, 8);
    other.SetVector(kColor, {4, 8, 0, 4});
    other.SetTexture(kMainTex, &theirs);
    material.SetFloat(kAmount, 4);
    material.SetTexture(kMainTex, &mine);

    PropertySheet mixed;
    mixed.Lerp(other, material, 0.25f);
    // The weight counts towards the second sheet: 8 + (4 - 8) * 0.25 = 7.
    EXPECT_EQ(*mixed.FindFloat(kAmount), 7);
    // Only the first sheet has the colour, so it fades towards zero: 4 * 0.75 = 3 and 8 * 0.75 =
    // 6.
    EXPECT_EQ(*mixed.FindVector(kColor), Vector4f(3, 6, 0, 3));
    EXPECT_FALSE(mixed.HasProperty(kMainTex));

    // Without overwriting, the material gains only the missing colour and keeps its own float and
    // texture.
    material.AddProperties(other, Overwrite::No);
    EXPECT_EQ(*material.FindFloat(kAmount), 4);
    EXPECT_TRUE(material.HasProperty(kColor));
    EXPECT_EQ(material.FindTexEnv(kMainTex)->GetTextureInstanceID(), 1);
    material.AddProperties(other, Overwrite::Yes);
    EXPECT_EQ(*material.FindFloat(kAmount), 8);
    // Overwriting must also take the sheet off the old texture's user list. The new texture then
    // has two users, the material and the other sheet.
    EXPECT_TRUE(mine.GetTexEnvUsers().empty());
    EXPECT_EQ(theirs.GetTexEnvUsers().size_slow(), 2u);
}

TEST_F(Properties, InBuiltinSlotsSurviveTheGrowthOfTheirSheet)
{
    const FastPropertyName name = GetBuiltinName(BuiltinVector::LightColor0);
    EXPECT_EQ(shader.LookupVector(FastPropertyName("_SceneAmbient")), Vector4f(1, 0, 0, 0));
    globals.SetVector(name, {5, 5, 5, 5});
    // Registering a name that already holds a value must keep that value.
    globals.RegisterBuiltinVector(BuiltinVector::LightColor0);
    EXPECT_EQ(shader.LookupVector(name).x, 5);

    for (int32_t i = 0; i < 200; ++i)
        EXPECT_TRUE(globals.SetVector(FastPropertyName("_Many" + IntToString(i)), {float(i), 0, 0, 0}));
    // The 200 additions make the sheet grow. A slot that still pointed to the old place would miss
    // the entry that a lookup by name finds.
    globals.SetBuiltinVector(BuiltinVector::LightColor0, {1, 2, 3, 4});
    EXPECT_EQ(shader.LookupVector(name), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(shader.LookupVector(FastPropertyName("_Many150")).x, 150);
}

TEST_F(Properties, OfABlockFillItExactlyAndEndAtAnUnknownKind)
{
    const Matrix4x4f matrix = Matrix4x4f().SetTranslate({1, 2, 3});
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.AddMatrix(kProjector, {}));
    // The same name may be added twice. Both entries take up room, and on applying the later one
    // wins.
    EXPECT_TRUE(block.AddMatrix(kProjector, matrix));
    // Two matrices fill the block completely, so even a single float is refused.
    EXPECT_FALSE(block.AddFloat(kAmount, 1));
    block.ApplyToSheet(material);
    EXPECT_EQ(*material.FindMatrix(kProjector), matrix);

    block.Clear();
    block.AddVector(kColor, {1, 2, 3, 4});
    block.AddFloat(kAmount, 1);
    // Imitates the start of an entry, a name index followed by a kind, with a kind that the block
    // does not know. Applying stops there, so the float 2 added after it never reaches the sheet.
    const int32_t unknown[] = {kAmount.GetIndex(), 3};
    block.AddData(std::as_bytes(std::span(unknown)));
    block.AddFloat(kAmount, 2);
    block.ApplyToSheet(material);
    EXPECT_EQ(*material.FindVector(kColor), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(*material.FindFloat(kAmount), 1);
}

} // namespace
} // namespace Vorna::ShadeLang
