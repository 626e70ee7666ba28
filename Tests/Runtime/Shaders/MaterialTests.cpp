/*
 * Sets material passes on a recording device and compares what arrives there with the values the
 * material was given. The values are followed through copies, changes of shader, instances for a
 * renderer and a round trip through stored bytes. Other tests destroy a shader or a material while
 * it is in use and check what takes its place.
 */
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"

namespace Vorna {
namespace {

using Materials = ShaderFixture;

// The pass sends _Color to the device as its constant colour, so the colour read back tells which
// material's value was in force.
const std::string kTinted = R"(
    Properties { _Color ("", Color) = (1,1,1) _Amount ("", Float) = 2 _MainTex ("", 2D) = "" {} }
    SubShader { Tags { Queue = Transparent } Pass { Color [_Color] SetTexture [_MainTex] {} } })";

TEST_F(Materials, GiveOnePassTheirOwnValues)
{
    Material& white = MakeMaterial(kTinted);
    Material& textured = *Material::CreateMaterialCopy(white);
    Texture2D& texture = MakeTexture(2, 2);
    textured.SetColor(kColor, kBlue);
    textured.SetColorComponent(kColor, 1, 0.5f);
    textured.SetTexture(kMainTex, &texture);
    textured.SetTextureScale(kMainTex, {2, 3});
    textured.SetTextureOffset(kMainTex, {4, 0});
    // Component 3 is the y offset, which turns (4, 0) into (4, 5).
    textured.SetTextureScaleOffsetComponent(kMainTex, 3, 5);

    // A copy is built from the saved values, so it shows that they follow.
    for (Material* material : {&textured, Material::CreateMaterialCopy(textured)}) {
        // White is set in between, so the colour checked next cannot be left over from an earlier
        // pass.
        EXPECT_EQ(ColorOfPass(white), ColorRGBA::kWhite);
        EXPECT_EQ(ColorOfPass(*material), ColorRGBA(0, 0.5f, 1));
        EXPECT_EQ(device->state.units[0].texture, texture.GetTextureID());
        EXPECT_EQ(device->state.units[0].scaleOffset, Vector4f(2, 3, 4, 5));
        EXPECT_EQ(Material::GetCurrentMaterialAndPass().material, material);
    }
    for (const int32_t pass : {-1, 1})
        EXPECT_FALSE(white.SetPass(pass));
}

TEST_F(Materials, KeepSavedValuesAndCustomQueuesAcrossShaders)
{
    const FastPropertyName undeclared("_Undeclared");
    Material& material = MakeMaterial(kTinted);
    Shader& tinted = *material.GetShader();
    material.SetFloat(kAmount, 9);
    material.ClearDirty();
    // The shader does not declare this name, so the value does not count as a change to save.
    material.SetFloat(undeclared, 1);
    EXPECT_FALSE(material.IsDirty());
    EXPECT_EQ(material.GetRenderQueue(), 3000);

    material.SetShader(&AddShader("Plain", "SubShader { Pass {} }"));
    EXPECT_FALSE(material.HasProperty(kAmount) || material.HasProperty(undeclared));
    EXPECT_EQ(material.GetRenderQueue(), 2000);

    material.SetCustomRenderQueue(2500);
    material.SetShader(&tinted);
    // The 9 comes back from the saved values, which kept it while the other shader did not declare
    // the name.
    EXPECT_EQ(material.GetFloat(kAmount), 9);
    EXPECT_EQ(material.GetRenderQueue(), 2500);
    material.Reset();
    EXPECT_EQ(material.GetFloat(kAmount), 2);
}

TEST_F(Materials, FallBackToTheDefaultShader)
{
    Material& material = MakeMaterial(kTinted);
    EXPECT_EQ(material.GetTag("queue", true, "none"), "Transparent");
    DestroyObject(material.GetShader());
    for (Material* orphan : {&material, Material::GetSharedDefaultMaterial()}) {
        EXPECT_EQ(orphan->GetShader(), GetDefaultShader());
        EXPECT_EQ(orphan->GetTag("queue", true, "none"), "none");
        // The destroyed shader had no pass 1, so success here means that the default one is in
        // use.
        EXPECT_TRUE(orphan->SetPass(1));
    }
}

TEST_F(Materials, LeaveNoSheetBehindInTheCurrentShader)
{
    Material& material = MakeMaterial(kTinted);
    material.SetFloat(kAmount, 9);
    material.SetPass(0);
    material.BuildProperties();
    EXPECT_EQ(ShadeLang::FloatRef(kAmount).Get(), 9);
    DestroyObject(&material);
    // With its material gone, the lookup gives the shader's own default again.
    EXPECT_EQ(ShadeLang::FloatRef(kAmount).Get(), 2);
    EXPECT_EQ(Material::GetCurrentMaterialAndPass().material, nullptr);
}

TEST_F(Materials, SetTheirPassWhateverTheEndOfThePassBeforeDoes)
{
    // Static, since a lambda without captures can name it only then.
    static Material* other;
    Material& material = MakeMaterial(kTinted);
    Material& sibling = *Material::CreateMaterialCopy(material);
    material.SetColor(kColor, kBlue);

    // The sibling shares the shader and still holds white; the default material brings another
    // shader.
    for (Material* interloper : {&sibling, Material::GetSharedDefaultMaterial()}) {
        other = interloper;
        ShadeLang::SetPassEndCallback([] { other->SetPass(0); });
        EXPECT_EQ(ColorOfPass(material), kBlue);
        EXPECT_EQ(Material::GetCurrentMaterialAndPass().material, &material);
    }

    other = &material;
    ShadeLang::SetPassEndCallback([] { DestroyObject(other); });
    // The callback destroys the material in the middle of its own SetPass, which must notice and
    // report failure.
    EXPECT_FALSE(material.SetPass(0));
}

TEST_F(Materials, TakeTheQueueOfTheirShaderEvenIfTheirFirstValuesAreCopied)
{
    Material& source = MakeMaterial(kTinted);
    source.SetFloat(kAmount, 9);
    Material& loaded = *CreateObject<Material>();
    loaded.SetShaderReference(source.GetShader());

    loaded.CopyPropertiesFrom(source);
    EXPECT_EQ(loaded.GetFloat(kAmount), 9);
    EXPECT_EQ(loaded.GetRenderQueue(), 3000);
}

TEST_F(Materials, ClearTexturesOfTheWrongKind)
{
    Material& material = MakeMaterial(kTinted);
    Texture2D& texture = MakeTexture(2, 2);
    material.SetTexture(kMainTex, &texture);

    material.SetShader(&AddShader("Any", R"(Properties { _MainTex ("", Any) = "" } SubShader { Pass {} })"));
    // A slot declared Any takes the 2D texture, a Cube slot does not.
    EXPECT_EQ(material.GetTexture(kMainTex), &texture);
    material.SetShader(&AddShader("Cube", R"(Properties { _MainTex ("", Cube) = "" } SubShader { Pass {} })"));
    EXPECT_EQ(material.GetTexture(kMainTex), nullptr);
    EXPECT_EQ(TakeLog(), "The material had textures of the wrong type assigned. Texture bindings cleared");
}

TEST_F(Materials, AreInstantiatedOnceForARenderer)
{
    const FastPropertyName unsaved("_Unsaved");
    Material& shared = MakeMaterial(kTinted);
    shared.SetFloat(unsaved, 4);
    shared.SetCustomRenderQueue(5);
    const GameObject& owner = MakeGameObject();

    Material& instance = *Material::GetInstantiatedMaterial(&shared, &owner);
    EXPECT_EQ(instance.GetName(), "Test (Instance)");
    EXPECT_EQ(instance.GetFloat(unsaved), 4);
    EXPECT_EQ(instance.GetRenderQueue(), 5);
    instance.SetColor(kColor, kRed);
    EXPECT_EQ(shared.GetColor(kColor), ColorRGBA::kWhite);
    // A static value set on the shader overrides the 4 that the instance copied.
    shared.GetShader()->SetStaticFloat(unsaved, 6);
    EXPECT_EQ(instance.GetFloat(unsaved), 6);

    EXPECT_EQ(Material::GetInstantiatedMaterial(&instance, &owner), &instance);
    // The instance belongs to its first owner, so another one gets an instance of its own.
    EXPECT_NE(Material::GetInstantiatedMaterial(&instance, &MakeGameObject()), &instance);
    EXPECT_EQ(Material::GetInstantiatedMaterial(nullptr, &owner)->GetShader(), GetDefaultShader());
}

TEST_F(Materials, StoreTheirValuesByName)
{
    Material& source = MakeMaterial(kTinted);
    Texture2D& texture = MakeTexture(2, 2);
    source.SetColor(kColor, kRed);
    source.SetTexture(kMainTex, &texture);
    source.SetTextureScale(kMainTex, {2, 3});
    source.SetTextureRotation(kMainTex, 90);

    Bytes bytes;
    // Each map is a 4-byte count, a 12-byte name and a value: 24 bytes for the texture, 4 for the
    // float, 16 for the colour. With the 16 bytes in front that makes 108.
    WriteObjectToBytes(source, bytes);
    // The name and the shader, then the three maps; each name is padded to 8 bytes, after its length.
    EXPECT_EQ(bytes.size(), (8 + 8) + (4 + 12 + 8 + 16) + (4 + 12 + 4) + (4 + 12 + 16));

    TypeTree tree;
    BuildObjectTypeTree(source, tree);
    // Reads the same bytes each time; just the version in the type tree differs.
    const auto readAsVersion = [&](int32_t version) -> Material& {
        tree.version = version;
        SpanCacher cacher(bytes);
        SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)}, {}, nullptr);
        Material& material = *CreateObject<Material>();
        material.ReadSafe(reader);
        material.OnAfterLoad(LoadMode::FromDisk);
        return material;
    };

    Material& loaded = readAsVersion(3);
    EXPECT_EQ(ColorOfPass(loaded), kRed);
    EXPECT_EQ(loaded.GetTexture(kMainTex), &texture);
    // A quarter turn would move the 2 out of the first column.
    EXPECT_EQ(device->state.units[0].matrix.GetRow(0), Vector4f(2, 0, 0, 0)) << "the rotation is not stored";
    // Read as version 2, the stored red is not taken over and the shader's white stays.
    EXPECT_EQ(ColorOfPass(readAsVersion(2)), ColorRGBA::kWhite);
}

} // namespace
} // namespace Vorna
