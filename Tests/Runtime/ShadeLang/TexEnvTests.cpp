/*
 * Binds texture environments to unit 1 of a recording device and checks what that unit holds
 * afterwards. Bind applies an environment and reports whether a texture call was recorded, which
 * tells a resend from a bind that had nothing new to send. The tests change the environment, its
 * texture, the lightmap or a global matrix between binds and read the result through the shared
 * unit reference.
 */
#include "Runtime/ShadeLang/TextureBindings.h"
#include "Tests/Runtime/ShadeLang/ModelFixture.h"

namespace Vorna::ShadeLang {
namespace {

class TextureEnvironment : public ModelFixture {
protected:
    TextureEnvironment() { env.SetTexture(&texture); }

    /// Whether the device had to be given the texture.
    bool Bind(TexEnv& bound)
    {
        bound.ApplyTexture(1, kMainTex);
        return std::ranges::count(device->TakeCalls(), "Texture") != 0;
    }

    FakeTexture texture{7};
    TexEnv env;
    const RecordedTextureUnit& unit = device->state.units[1];
};

TEST_F(TextureEnvironment, ScalesAndRotatesAboutThePivotThenOffsets)
{
    env.SetScale({1.0000005f, 1});
    EXPECT_EQ(env.GetScale(), Vector2f(1, 1));
    EXPECT_TRUE(env.IsIdentity());

    env.SetPivot({0.5f, 0.5f});
    env.SetRotation(90);
    env.SetScale({2, 3});
    env.SetScaleOffsetComponent(2, 10);
    EXPECT_FALSE(env.IsIdentity());
    // Relative to the pivot the point is (0.5, 1); scaling gives (1, 3), the turn (3, -1), and
    // adding the pivot and the x offset of 10 gives (13.5, -0.5).
    EXPECT_LT(Magnitude(env.GetMatrix().MultiplyPoint3({1, 1.5f, 4}) - Vector3f(13.5f, -0.5f, 4)), 1e-5f);

    env.ResetMatrix();
    EXPECT_TRUE(env.IsIdentity());
    env.SetScaleOffsetComponent(1, 2);
    env.SetScaleOffsetComponent(3, 5);
    EXPECT_EQ(env.GetMatrix().MultiplyPoint3({1, 1, 0}), Vector3f(1, 7, 0));
}

TEST_F(TextureEnvironment, IsSentAgainOnlyAfterAChange)
{
    const std::function<void()> changes[] = {
        [&] { env.SetOffset({1, 0}); },
        [&] { env.SetTexGen(TexGenMode::SphereMap); },
        [&] { texture.PublishMipBias(2); },
        [&] { texture.PublishUVScale({0.5f, 1}); },
        [&] {
            // The copy takes over the unit, so the original has to be sent again although nothing
            // in it changed.
            TexEnv copy(env);
            Bind(copy);
        },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(Bind(env));
        EXPECT_FALSE(Bind(env));
    }
    EXPECT_EQ(unit.texture, TextureID{7});
    EXPECT_EQ(unit.texGen, TexGenMode::SphereMap);
    EXPECT_EQ(unit.mipBias, 2);

    // A program that is bound later still learns the tiling.
    device->GetPendingParameters().Add(GpuProgramType::ArbVertex, 0, kMainTex);
    EXPECT_FALSE(Bind(env));
    // Scale 1 times the texture's UV scale gives 0.5 and 1; the offset set earlier stays (1, 0).
    EXPECT_EQ(device->GetPendingParameters().GetEntries()[0].value, Vector4f(0.5f, 1, 1, 0));
}

TEST_F(TextureEnvironment, FollowsTheLightmapAndAMatrixPropertyAtEveryBind)
{
    env.SetUsesLightmap(true);
    Bind(env);
    EXPECT_TRUE(unit.isIdentity);
    // No setter of the environment is called here: the bind itself has to pick up the new lightmap
    // and its tiling.
    SetCurrentLightmap({0.5f, 0.5f, 0.25f, 0}, TextureID{9});
    Bind(env);
    EXPECT_EQ(unit.texture, TextureID{9});
    EXPECT_EQ(unit.scaleOffset, Vector4f(0.5f, 0.5f, 0.25f, 0));
    EXPECT_EQ(unit.matrix.MultiplyPoint3({1, 1, 0}), Vector3f(0.75f, 0.5f, 0));
    EXPECT_FALSE(unit.isIdentity);

    material.SetTexture(kMainTex, &texture);
    TexEnv& projected = ResolveTexEnvBinding({kMainTex, kProjector});
    for (const float x : {1.0f, 2.0f}) {
        globals.SetMatrix(kProjector, Matrix4x4f().SetTranslate({x, 0, 0}));
        Bind(projected);
        EXPECT_EQ(unit.matrix.GetPosition().x, x);
    }
}

TEST_F(TextureEnvironment, LeavesItsTextureWhenClearedAndOutlivesIt)
{
    env.SetTexture(nullptr);
    EXPECT_TRUE(texture.GetTexEnvUsers().empty());
    {
        FakeTexture shortLived(8);
        env.SetTexture(&shortLived);
    }
    // The texture is gone by now, so the copy has to get by with the ID that was kept.
    EXPECT_EQ(TexEnv(env).GetTextureID(), TextureID{8});
}

TEST_F(TextureEnvironment, WithoutATextureBindsTheDefaultOfItsDeclaredDimension)
{
    using enum TextureDimension;
    SetDefaultTextureLookup([](TextureDimension dimension) { return TextureID{100 + ToUnderlying(dimension)}; });
    for (const auto& [declared, bound] : {std::pair{Any, Tex2D}, {Cube, Cube}}) {
        TexEnv empty(TexEnvDesc{.declaredDimension = declared, .dimension = declared});
        empty.SetTexture(nullptr);
        Bind(empty);
        // Any binds as 2D, yet the texture is still the default for Any.
        EXPECT_EQ(unit.texture, GetDefaultTextureID(declared));
        EXPECT_EQ(unit.dimension, bound);
    }
    // The lookup is shared state and would reach later tests.
    SetDefaultTextureLookup(nullptr);
}

} // namespace
} // namespace Vorna::ShadeLang
