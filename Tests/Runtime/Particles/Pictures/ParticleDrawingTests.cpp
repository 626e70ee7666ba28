/*
 * Places particles, a line and a trail by hand, renders them into a 64-pixel picture and checks
 * single pixels inside and outside the expected shapes. AddSystem builds a silent emitter with its
 * renderer, Emit adds one particle and runs an update of zero seconds, and Render draws what the
 * scene holds at that moment. The mode is read when drawing, so a test can change it and render
 * the same particles again. Picture rows count upwards, like world y.
 */
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

/// The camera shows x and y from -1 to 1 on 64 pixels, so a world unit is 32 pixels and the origin is at (32, 32).
class ParticleDrawing : public SceneFixture {
protected:
    // The texture defaults to white and is multiplied by the vertex colour, so a particle shows
    // its own colour. With depth writes off the order of drawing decides what is on top, and with
    // culling off a quad shows whichever way it is wound.
    static Material& MakeVertexColorMaterial()
    {
        return MakeMaterialFromText(R"(Properties { _MainTex ("", 2D) = "white" {} }
            SubShader { Pass { Cull Off ZWrite Off
                BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
                SetTexture [_MainTex] { combine texture * primary } } })");
    }

    /// An emitter that emits nothing of itself, with a renderer.
    static ParticleRenderer& AddSystem(Material& material, const Vector3f& position = {})
    {
        GameObject& gameObject = MakeGameObject<Transform, EllipsoidParticleEmitter, ParticleRenderer>("Particles");
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        // With emission on, the emitter's own particles would mix with those that a test places.
        gameObject.QueryComponent<ParticleEmitter>()->SetEmit(false);
        ParticleRenderer& renderer = *gameObject.QueryComponent<ParticleRenderer>();
        renderer.ResizeMaterials(1);
        renderer.SetMaterial(&material, 0);
        return renderer;
    }

    static ParticleEmitter& EmitterOf(const Component& component)
    {
        return *component.QueryComponent<ParticleEmitter>();
    }

    // The particle gets an energy of 1. Tests that need another energy, or several particles
    // before one update, call the emitter themselves.
    static void Emit(ParticleRenderer& renderer, const Vector3f& position, float size, ColorRGBA32 color,
                     const Vector3f& velocity = {})
    {
        ParticleEmitter& emitter = EmitterOf(renderer);
        emitter.EmitParticle(position, velocity, size, 1, color);
        // A step of zero seconds neither moves nor ages the particle, so it is drawn where it was
        // put.
        emitter.UpdateParticleSystem(0);
    }

    static constexpr ColorRGBA32 kRedParticle{255, 0, 0, 255};
};
VORNA_ON_EVERY_BACK_END(ParticleDrawing);

TEST_P(ParticleDrawing, BillboardsShowTheirColourAndSizeWithinTheLimit)
{
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial());
    // The centre lies at 32 + 0.5 * 32 = 48 and the quad is 16 pixels wide, so it covers 40 to 56
    // both ways.
    Emit(renderer, {0.5f, 0.5f, 0}, 0.5f, kRedParticle);
    Picture picture = Render();
    EXPECT_THAT(picture.At(48, 48), IsColor(kRed));
    EXPECT_THAT(picture.At(48, 38), IsColor(kBlack)) << "below the quad";
    EXPECT_THAT(picture.At(16, 16), IsColor(kBlack));

    // The orthographic view is two units wide, so a quarter of it is half a unit, whatever the particle's size.
    EmitterOf(renderer).ClearParticles();
    // Half a unit is 16 pixels, 24 to 40 around the centre: 39 is still inside, while 42 and 21
    // are outside.
    Emit(renderer, {0, 0, 0}, 100, {0, 255, 0, 255});
    picture = Render();
    EXPECT_THAT(picture.At(33, 33), IsColor(kGreen));
    EXPECT_THAT(picture.At(39, 32), IsColor(kGreen));
    EXPECT_THAT(picture.At(42, 32), IsColor(kBlack));
    EXPECT_THAT(picture.At(32, 21), IsColor(kBlack));
}

TEST_P(ParticleDrawing, UnknownModesDrawAsBillboards)
{
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial());
    // The mode is a plain integer, so a value that matches no mode can reach the renderer, which
    // must still draw something.
    renderer.m_StretchParticles = 9;
    Emit(renderer, {0, 0, 0}, 0.5f, kRedParticle);
    EXPECT_THAT(Render().At(33, 33), IsColor(kRed));
}

TEST_P(ParticleDrawing, SortedBillboardsDrawTheFarthestFirstAndKeepTheOrderOfEqualDepths)
{
    // Nothing writes depth, so the quad drawn last shows.
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial());
    ParticleEmitter& emitter = EmitterOf(renderer);
    const ColorRGBA32 green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // The red particle at z = -1 is the near one. Sorting turns red, green, blue, green into
    // green, blue, green, red: the three at z = 1 go first in their old order and red goes last.
    emitter.EmitParticle({0, 0, -1}, {}, 0.5f, 1, kRedParticle);
    emitter.EmitParticle({0, 0, 1}, {}, 0.5f, 1, green);
    // This pair shares one place and one depth, apart from the first pair. If the sort swapped
    // them, pixel (48, 48) would be blue.
    emitter.EmitParticle({0.5f, 0.5f, 1}, {}, 0.25f, 1, blue);
    emitter.EmitParticle({0.5f, 0.5f, 1}, {}, 0.25f, 1, green);
    emitter.UpdateParticleSystem(0);
    EXPECT_THAT(Render().At(32, 32), IsColor(kGreen)) << "unsorted, the far one drawn last covers the near one";

    renderer.m_StretchParticles = static_cast<int32_t>(ParticleRenderMode::SortedBillboard);
    const Picture picture = Render();
    EXPECT_THAT(picture.At(32, 32), IsColor(kRed));
    EXPECT_THAT(picture.At(48, 48), IsColor(kGreen)) << "equal depths keep their order";
    // The emitter's particles stay in the drawn order.
    const ParticleArrays& arrays = emitter.GetArrays();
    ASSERT_EQ(arrays.size(), 4u);
    EXPECT_EQ(arrays.particles[0].color, green);
    EXPECT_EQ(arrays.particles[1].color, blue);
    EXPECT_EQ(arrays.particles[2].color, green);
    EXPECT_EQ(arrays.particles[3].color, kRedParticle);
}

TEST_P(ParticleDrawing, BillboardsUnderAPerspectiveCameraCoverAtMostTheirShareOfTheView)
{
    m_Camera.SetOrthographic(false);
    m_Camera.SetFieldOfView(90);
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial());
    // Ten units away the view is twenty wide: a quarter of it is five units, sixteen pixels.
    Emit(renderer, {0, 0, 0}, 100, kRedParticle);
    // Around the centre that is 24 to 40 again, as in the orthographic view.
    const Picture picture = Render();
    EXPECT_THAT(picture.At(38, 32), IsColor(kRed));
    EXPECT_THAT(picture.At(32, 26), IsColor(kRed));
    EXPECT_THAT(picture.At(42, 32), IsColor(kBlack));
    EXPECT_THAT(picture.At(32, 21), IsColor(kBlack));
}

TEST_P(ParticleDrawing, StretchedQuadsRunAlongTheVelocity)
{
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial());
    // The stretch is the velocity's direction times the length scale times the size: one unit.
    renderer.m_LengthScale = 2;
    // Velocity (3, 0, 0) has the direction (1, 0, 0), and 1 * 2 * 0.5 gives 32 pixels: from the
    // particle at 32 the quad runs right when stretched forward and left when stretched backward.
    // The speed of 3 does not lengthen it.
    for (const auto& [mode, inside, outside] :
         {std::tuple(ParticleRenderMode::ForwardStretch, 44, 20), {ParticleRenderMode::BackwardStretch, 20, 44}}) {
        renderer.m_StretchParticles = static_cast<int32_t>(mode);
        EmitterOf(renderer).ClearParticles();
        Emit(renderer, {0, 0, 0}, 0.5f, kRedParticle, {3, 0, 0});
        const Picture picture = Render();
        EXPECT_THAT(picture.At(inside, 32), IsColor(kRed)) << static_cast<int>(mode);
        EXPECT_THAT(picture.At(outside, 32), IsColor(kBlack)) << static_cast<int>(mode);
        EXPECT_THAT(picture.At(inside, 44), IsColor(kBlack)) << "a quarter unit wide on each side";
    }
}

TEST_P(ParticleDrawing, HorizontalQuadsLieFlatAndVerticalOnesStandUp)
{
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial());
    // Raising the limit lets a quad of one unit keep its 32 pixels, 16 to 48, so (40, 40) is well
    // inside it once it stands up.
    renderer.m_MaxParticleSize = 1;
    renderer.m_StretchParticles = static_cast<int32_t>(ParticleRenderMode::HorizontalBillboard);
    Emit(renderer, {0, 0, 0}, 1, kRedParticle);
    // Seen from along z, the x-z plane is a line.
    EXPECT_THAT(Render().At(40, 40), IsColor(kBlack));
    renderer.m_StretchParticles = static_cast<int32_t>(ParticleRenderMode::VerticalBillboard);
    EXPECT_THAT(Render().At(40, 40), IsColor(kRed));
}

TEST_P(ParticleDrawing, SheetFramesFollowTheLife)
{
    Material& material = MakeVertexColorMaterial();
    material.SetTexture(kMainTextureProperty, &MakeTexture(2, {kRed, kGreen}));
    ParticleRenderer& renderer = AddSystem(material);
    renderer.m_UVAnimation = {.xTile = 2, .yTile = 1, .cycles = 1};
    renderer.GenerateUVAnimationFrames();
    ParticleEmitter& emitter = EmitterOf(renderer);
    // Life is judged against this maximum, not against the energy a particle starts with: 0.1 of 2
    // left means that 95 percent is over, and 0.95 * 2 frames = 1.9 picks frame 1.
    emitter.m_MaxEnergy = 2;
    // A full life shows the first frame, the last moments the second.
    emitter.EmitParticle({-0.5f, 0, 0}, {}, 0.5f, 2, {255, 255, 255, 255});
    emitter.EmitParticle({0.5f, 0, 0}, {}, 0.5f, 0.1f, {255, 255, 255, 255});
    emitter.UpdateParticleSystem(0);
    const Picture picture = Render();
    EXPECT_THAT(picture.At(16, 32), IsColor(kRed));
    EXPECT_THAT(picture.At(48, 32), IsColor(kGreen));
}

TEST_P(ParticleDrawing, LocalParticlesFollowTheEmitterWithoutItsScale)
{
    ParticleRenderer& renderer = AddSystem(MakeVertexColorMaterial(), {-0.5f, 0, 0});
    ParticleEmitter& emitter = EmitterOf(renderer);
    emitter.m_UseWorldSpace = false;
    TransformOf(renderer).SetLocalScale({4, 4, 4});
    // The local x of 1 lands at -0.5 + 1 = 0.5, pixel 48; with the scale of 4 it would land at
    // 3.5, out of view. A quad of 0.25 covers 44 to 52.
    Emit(renderer, {1, 0, 0}, 0.25f, kRedParticle);
    const Picture picture = Render();
    EXPECT_THAT(picture.At(48, 32), IsColor(kRed));
    EXPECT_THAT(picture.At(52, 32), IsColor(kBlack)) << "the size is not scaled";
}

TEST_P(ParticleDrawing, LinesAndTrailsFaceTheCamera)
{
    Material& material = MakeVertexColorMaterial();
    LineRenderer& line = AttachComponent<LineRenderer>(MakeGameObject<Transform>("Line"));
    line.ResizeMaterials(1);
    line.SetMaterial(&material, 0);
    line.SetPosition(0, {-1, 0.5f, 0});
    line.SetPosition(1, {1, 0.5f, 0});
    // A width of 0.25 is 8 pixels, rows 44 to 52 around y = 0.5.
    line.SetWidth(0.25f, 0.25f);
    line.SetColors(kRed, kRed);
    Picture picture = Render();
    EXPECT_THAT(picture.At(8, 48), IsColor(kRed));
    EXPECT_THAT(picture.At(56, 48), IsColor(kRed));
    EXPECT_THAT(picture.At(32, 54), IsColor(kBlack));

    // In local space the points move with the game object.
    line.SetUseWorldSpace(false);
    // A local y of 0.5 moved by -1 gives -0.5, row 16. This also clears row 48 for the trail
    // below.
    TransformOf(line).SetPosition({0, -1, 0});
    picture = Render();
    EXPECT_THAT(picture.At(32, 48), IsColor(kBlack));
    EXPECT_THAT(picture.At(32, 16), IsColor(kRed));

    // A trail runs from where its object is now back to the oldest point, through its gradient.
    TrailRenderer& trail = AttachComponent<TrailRenderer>(MakeGameObject<Transform>("Trail"));
    trail.ResizeMaterials(1);
    trail.SetMaterial(&material, 0);
    trail.m_Parameters.startWidth = trail.m_Parameters.endWidth = 0.25f;
    // The first colour belongs to the newest end. The first half of the gradient is red and the
    // last quarter green, with a blend between them.
    trail.m_Colors = {kRedParticle, kRedParticle, kRedParticle, ColorRGBA32(0, 255, 0, 255),
                      ColorRGBA32(0, 255, 0, 255)};
    // The update after each move lets the trail take in the new position. The object stops at x =
    // 0.75, pixel 56, and the oldest point is at pixel 8.
    for (const float x : {-0.75f, -0.25f, 0.25f, 0.75f}) {
        TransformOf(trail).SetPosition({x, 0.5f, 0});
        trail.UpdateRenderer();
    }
    picture = Render();
    EXPECT_THAT(picture.At(48, 48), IsColor(kRed)) << "the newest end";
    EXPECT_THAT(picture.At(9, 48), IsColor(kGreen, 0.1f)) << "the oldest end";
    EXPECT_THAT(picture.At(60, 48), IsColor(kBlack)) << "beyond the object";
    EXPECT_THAT(picture.At(32, 56), IsColor(kBlack));
}

} // namespace
} // namespace Vorna
