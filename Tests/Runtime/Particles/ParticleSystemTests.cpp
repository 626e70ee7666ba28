/*
 * Checks how particle systems emit, age, animate, draw and collide, on emitters that are mostly
 * updated by hand with a chosen frame time. A test that needs exact particles switches emission
 * off, adds its own with EmitParticle or EmitMany, runs UpdateParticleSystem where time has to
 * pass, and reads the arrays back. Energy is kept there as whole ticks of 1/1024 s, which many
 * expected values rest on. In the collision tests the update casts the particles' paths against
 * boxes and sends messages, whose handlers may destroy objects that the update is still working
 * with.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"
#include "Tests/Runtime/Serialize/Streams.h"

#include <gmock/gmock.h>

#include <set>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::FloatNear;

class ParticleSystems : public PhysicsFixture {
protected:
    template <class Emitter = EllipsoidParticleEmitter, class... Others> Emitter& AddSystem()
    {
        return *MakeGameObject<Transform, Emitter, Others...>("Particles").template QueryComponent<Emitter>();
    }

    static void Simulate(ParticleEmitter& emitter, int frames, float deltaTime)
    {
        for (int i = 0; i < frames; ++i)
            emitter.UpdateParticleSystem(deltaTime);
    }

    LogCapture m_Log;
};

TEST_F(ParticleSystems, EmitAtTheirRateCarryingTheFractionOfAParticle)
{
    ParticleEmitter& emitter = AddSystem();
    Simulate(emitter, 60, 1.0f / 60);
    // A frame is due 50 / 60 = 0.83 of a particle. Cut to whole particles without a carry, 60
    // frames would give none; with it they give about 50.
    EXPECT_NEAR(emitter.GetParticleCount(), 50, 1);
}

TEST_F(ParticleSystems, BurstOnlyWhenEmpty)
{
    ParticleEmitter& emitter = AddSystem();
    emitter.m_OneShot = true;
    // The burst draws between the two, but the room is that of the largest, rounded.
    emitter.m_MinEmission = 30;
    emitter.m_MaxEmission = 10.5f;
    Simulate(emitter, 3, 0.02f);
    // 10.5 rounds to 11, and a draw between 10.5 and 30 is held to that room. The two further
    // frames add nothing, as the system is no longer empty.
    EXPECT_EQ(emitter.GetParticleCount(), 11);
    emitter.ClearParticles();
    emitter.EmitMany(4, 0);
    Simulate(emitter, 1, 0.02f);
    EXPECT_EQ(emitter.GetParticleCount(), 4) << "not empty, so no burst";
}

TEST_F(ParticleSystems, KeepTimedEmissionWithinTheRoomOfTheirLongestLife)
{
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, ParticleAnimator>();
    // At about 50 particles a second and a life of 0.01 s, half a particle is alive on average, so
    // the room comes to one at most.
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 0.01f;
    for (int i = 0; i < 20; ++i) {
        emitter.UpdateParticleSystem(0.02f);
        EXPECT_LE(emitter.GetParticleCount(), 1);
    }
}

TEST_F(ParticleSystems, HoldNoMoreThanTheLimitOnAnyPath)
{
    ParticleEmitter& emitter = AddSystem();
    emitter.EmitMany(20000, 0);
    EXPECT_EQ(emitter.GetParticleCount(), 16250);
    emitter.EmitParticle({}, {}, 1, 1, {});
    EXPECT_EQ(emitter.GetParticleCount(), 16250);

    std::vector<ScriptParticle> given(20000, ScriptParticle{.size = 1, .energy = 1});
    emitter.SetParticles(given);
    EXPECT_EQ(emitter.GetParticleCount(), 16250);
    EXPECT_THAT(m_Log.Take(), ElementsAre("You are assigning more than 16250 particles"));

    // Even the largest count leaves the particles there are.
    emitter.EmitMany(UINT32_MAX, 0);
    // Added in 32 bits, 16250 + 4294967295 would wrap round to 16249 and cost a particle.
    EXPECT_EQ(emitter.GetParticleCount(), 16250);

    // A life too long to count reserves room for the most a system holds.
    for (const float maxEnergy : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        emitter.ClearParticles();
        emitter.m_MaxEnergy = maxEnergy;
        // A million a second for one second is far beyond the limit, so the count shows whether
        // the room held. A life that is undefined or beyond the integers must not be converted to
        // a whole number unchecked, as C++ leaves the result of that undefined.
        emitter.m_MinEmission = emitter.m_MaxEmission = 1e6f;
        emitter.UpdateParticleSystem(1);
        EXPECT_LE(emitter.GetParticleCount(), 16250) << maxEnergy;
    }
}

TEST_F(ParticleSystems, ExchangeParticlesInSecondsAndDropThoseWithoutATick)
{
    ParticleEmitter& emitter = AddSystem();
    // The first colour tests the conversion to bytes: 0.5 * 255 = 127.5 becomes 128, 1.5 is held
    // to 1 and -1 to 0. The second particle's 0.0005 s is 0.512 of a tick, so it is dropped.
    const ScriptParticle given[] = {{.position = {1, 2, 3}, .size = 0.5f, .energy = 2, .color = {0.5f, 1.5f, -1, 1}},
                                    {.position = {9, 9, 9}, .energy = 0.0005f},
                                    {.energy = 2000000}};
    emitter.SetParticles(given);
    ASSERT_EQ(emitter.GetParticleCount(), 2);
    EXPECT_EQ(emitter.GetArrays().particles[1].energy, 2147483646);
    EXPECT_EQ(emitter.GetInfo().bounds.m_Max, Vector3f(9, 9, 9)) << "a dropped particle still grew the bounds";

    ScriptParticle out[3];
    ASSERT_TRUE(emitter.GetParticles(std::span(out, 2), 0));
    EXPECT_EQ(out[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(out[0].energy, 2);
    EXPECT_EQ(out[0].color.r, 128 / 255.0f);
    EXPECT_EQ(out[0].color.g, 1);
    EXPECT_EQ(out[0].color.b, 0);
    // Three are asked for and two are there, so the read is refused; a negative start is refused
    // likewise.
    EXPECT_FALSE(emitter.GetParticles(out, 0));
    EXPECT_FALSE(emitter.GetParticles(std::span(out, 1), -1));
    EXPECT_THAT(m_Log.Take(), ElementsAre("Reading out of bounds particles", "Reading out of bounds particles"));

    // A particle emitted by hand lives one tick longer than its seconds.
    emitter.EmitParticle({}, {}, 1, 2, {});
    EXPECT_EQ(emitter.GetArrays().particles.back().energy, 2049);
}

TEST_F(ParticleSystems, ReadTheEmittersSpeedShareOfTheFirstVersionInItsUnits)
{
    ParticleEmitter& emitter = AddSystem();
    float scale = 2;
    ReadStoredFields(
        "EllipsoidParticleEmitter", [&](auto& transfer) { transfer.Transfer(scale, "emitterVelocityScale"); }, emitter);
    // A stored 2 comes out as 0.05, so the old unit is a fortieth of the new one.
    EXPECT_FLOAT_EQ(emitter.m_EmitterVelocityScale, 0.05f);
}

TEST_F(ParticleSystems, LeaveAnUnbrokenStreamBehindAMovingEmitter)
{
    EllipsoidParticleEmitter& emitter = AddSystem();
    emitter.m_Ellipsoid = Vector3f::kZero;
    emitter.m_MinEmission = emitter.m_MaxEmission = 5000;
    emitter.m_EmitterVelocityScale = 0;
    Simulate(emitter, 1, 0.02f);
    emitter.ClearParticles();
    emitter.GetTransform()->SetPosition({10, 0, 0});
    Simulate(emitter, 1, 0.02f);
    // 5000 a second over 0.02 s are 100 particles, less some slack. Born at the end of the move
    // they would start at x = 10; spread over it they reach from below 1 to above 9.
    ASSERT_GE(emitter.GetParticleCount(), 90);
    const MinMaxAABB& bounds = emitter.GetInfo().bounds;
    EXPECT_LT(bounds.m_Min.x, 1);
    EXPECT_GT(bounds.m_Max.x, 9);
}

TEST_F(ParticleSystems, AreUpdatedOnlyWhileTheirGameObjectIsActive)
{
    ParticleEmitter& emitter = AddSystem();
    // UpdateAllParticleSystems is given no frame time, so the clock has to move first for
    // particles to be due.
    GetTimeManager().Update();
    ParticleEmitter::UpdateAllParticleSystems();
    const int32_t count = emitter.GetParticleCount();
    EXPECT_GT(count, 0);
    emitter.GetGameObject().Deactivate();
    ParticleEmitter::UpdateAllParticleSystems();
    EXPECT_EQ(emitter.GetParticleCount(), count);
    emitter.SetEmit(false);
    emitter.SetEmit(true);
    ParticleEmitter::UpdateAllParticleSystems();
    EXPECT_EQ(emitter.GetParticleCount(), count) << "emission leaves the membership to the game object";
}

TEST_F(ParticleSystems, AnimatorDampsPushesAgesAndColours)
{
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, ParticleAnimator>();
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    emitter.SetEmit(false);
    emitter.m_MaxEnergy = 2;
    animator.m_Damping = 0.5f;
    animator.m_Force = {0, -10, 0};
    emitter.EmitParticle({}, {1, 0, 0}, 1, 1, {});     // 1025 ticks: half of the longest life
    emitter.EmitParticle({}, {}, 1, 19.0f / 1024, {}); // 20 ticks, which the frame takes all of
    emitter.UpdateParticleSystem(0.02f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    // This reference is read again after two more updates. Emission is off, so the array does not
    // grow and move its elements.
    const ParticleData& particle = emitter.GetArrays().particles[0];
    // 0.02 s are 20.48 ticks, of which 20 are taken and 0.48 kept. The second particle had 20 and
    // is gone.
    EXPECT_EQ(particle.energy, 1025 - 20);
    EXPECT_FLOAT_EQ(particle.velocity.x, std::pow(0.5f, 0.02f));
    // This is -10 * 0.02 undamped, so the force is added after the damping, and the particle then
    // moves with its new velocity: -0.2 * 0.02 = -0.004.
    EXPECT_FLOAT_EQ(particle.velocity.y, -0.2f);
    EXPECT_NEAR(emitter.GetArrays().positions[0].y, -0.004f, 1e-6f);
    // 1005 ticks are 1.963 keys from death: 246 / 256 of the way from the fourth key's alpha of 180 to the middle's
    // 255.
    EXPECT_EQ(particle.color.a, 252);

    // Time below one tick is carried to the next frame.
    emitter.UpdateParticleSystem(0.0005f);
    // 0.48 + 0.512 = 0.992 is still short of a tick; the next 0.512 makes 1.504, and one is taken.
    EXPECT_EQ(particle.energy, 1005);
    emitter.UpdateParticleSystem(0.0005f);
    EXPECT_EQ(particle.energy, 1004);
}

TEST_F(ParticleSystems, AnimatorTurnsAboutBothAxesInTheParticlesSpaceAndGrows)
{
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, ParticleAnimator>();
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    emitter.SetEmit(false);
    emitter.GetTransform()->SetRotation(AxisAngleToQuaternion({0, 1, 0}, kPi / 2));
    animator.m_WorldRotationAxis = {0, 2, 0};
    animator.m_LocalRotationAxis = {1, 0, 0};
    animator.m_SizeGrow = 1;
    // In the world the local axis is -z; in the emitter's space the world axis stays y.
    const struct {
        bool worldSpace;
        Vector3f velocity;
    } cases[] = {{true, {1, -0.1f, -0.2f}}, {false, {1, 0, -0.2f}}};
    // The turn adds the cross product of axis and velocity, times the frame time. In the world (0,
    // 2, 0) x (1, 0, 0) * 0.1 gives -0.2 in z, and (0, 0, -1) x (1, 0, 0) * 0.1 gives -0.1 in y.
    // In the emitter's space the local axis lies along the velocity and turns nothing.
    for (const auto& [worldSpace, velocity] : cases) {
        emitter.m_UseWorldSpace = worldSpace;
        emitter.ClearParticles();
        emitter.EmitParticle({}, {1, 0, 0}, 1, 1, {});
        emitter.UpdateParticleSystem(0.1f);
        const ParticleData& particle = emitter.GetArrays().particles[0];
        EXPECT_LT(Magnitude(particle.velocity - velocity), 1e-5f) << worldSpace;
        EXPECT_FLOAT_EQ(particle.size, std::pow(2.0f, 0.1f)) << worldSpace;
    }
}

TEST_F(ParticleSystems, AnimatorStaysFiniteForSettingsOutOfRange)
{
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, ParticleAnimator>();
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    emitter.m_MaxSize = 1;
    // A damping of -1 and a growth base of 1 - 3 = -2 are negative, and std::pow gives NaN for a
    // negative base with a fraction as exponent.
    animator.m_Damping = -1;
    animator.m_SizeGrow = -3;
    for (const float maxEnergy : {3.0f, 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        emitter.m_MaxEnergy = maxEnergy;
        emitter.EmitParticle({}, {1, 1, 1}, 1, 1, {});
        emitter.UpdateParticleSystem(0.02f);
        for (const ParticleData& particle : emitter.GetArrays().particles) {
            EXPECT_FALSE(std::isnan(particle.velocity.x)) << maxEnergy;
            EXPECT_FALSE(std::isnan(particle.size)) << maxEnergy;
        }
        EXPECT_GE(emitter.GetInfo().maxParticleSize, 1) << "a shrinking system keeps its padding";
    }
}

TEST_F(ParticleSystems, StoppedSimulationFreezesEverything)
{
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, ParticleAnimator>();
    emitter.QueryComponent<ParticleAnimator>()->m_StopSimulation = true;
    emitter.SetEmit(false);
    emitter.EmitParticle({}, {1, 0, 0}, 1, 1, {});
    Simulate(emitter, 5, 0.02f);
    EXPECT_EQ(emitter.GetArrays().positions[0], Vector3f::kZero);
    EXPECT_EQ(emitter.GetArrays().particles[0].energy, 1025);
}

// The corners lie at 1, 2 and 3 on different axes, so that a position tells which corner it came
// from. The wide variant writes its indices into the geometry itself, as SetTriangles16 takes 16
// bit ones.
Mesh& MakeTriangleMesh(bool wideIndices = false)
{
    Mesh& mesh = MakeObject<Mesh>();
    const Vector3f vertices[] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    mesh.SetVertices(vertices);
    if (!wideIndices) {
        const uint16_t indices[] = {0, 1, 2};
        mesh.SetTriangles16(indices);
        return mesh;
    }
    MeshGeometry& geometry = mesh.EditGeometry();
    geometry.use16BitIndices = 0;
    geometry.indexBuffer.resize(3 * sizeof(uint32_t));
    const uint32_t indices[] = {0, 1, 2};
    std::memcpy(geometry.indexBuffer.data(), indices, sizeof indices);
    geometry.subMeshes = {{.firstByte = 0, .indexCount = 3, .triangleCount = 1}};
    // The edit went past the mesh's own setters, so its channels have to be marked as changed by
    // hand.
    mesh.SetChannelsDirty(true, true);
    return mesh;
}

TEST_F(ParticleSystems, MeshEmittersBearOnVerticesInOrderScaled)
{
    MeshParticleEmitter& emitter = AddSystem<MeshParticleEmitter>();
    emitter.SetEmit(false);
    emitter.m_UseWorldSpace = false;
    // With both flags set, the walk over the vertices in order wins over the draw on triangles.
    // The fourth particle starts again at the first vertex, and the scale is applied even in the
    // emitter's own space.
    emitter.m_Systematic = emitter.m_InterpolateTriangles = true;
    emitter.GetTransform()->SetLocalScale({2, 2, 2});
    emitter.SetMesh(&MakeTriangleMesh());
    emitter.EmitMany(4, 0);
    const std::vector<Vector3f>& positions = emitter.GetArrays().positions;
    EXPECT_THAT(positions, ElementsAre(Vector3f(2, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 6), Vector3f(2, 0, 0)));
}

TEST_F(ParticleSystems, MeshEmittersBearOnTrianglesAndVerticesPushedAlongTheTurnedNormal)
{
    MeshParticleEmitter& emitter = AddSystem<MeshParticleEmitter>();
    emitter.SetEmit(false);
    emitter.m_MinNormalVelocity = emitter.m_MaxNormalVelocity = 2;
    const Quaternionf turn = AxisAngleToQuaternion({0, 1, 0}, kPi / 2);
    emitter.GetTransform()->SetRotation(turn);
    Mesh& mesh = MakeTriangleMesh();
    // The triangle's plane is x + y / 2 + z / 3 = 1, with the normal (6, 3, 2) / 7.
    const Vector3f normal = Vector3f(6, 3, 2) / 7;
    const Vector3f normals[] = {normal, normal, normal};
    emitter.SetMesh(&mesh);
    // For a unit quaternion the conjugate is the inverse; it brings the results back to the mesh's
    // axes, where the plane and the normal are known.
    const Quaternionf back = Conjugate(turn);

    for (const bool hasNormals : {true, false}) {
        mesh.SetNormals(hasNormals ? std::span<const Vector3f>(normals) : std::span<const Vector3f>());
        for (const bool onTriangles : {true, false}) {
            emitter.m_InterpolateTriangles = onTriangles;
            emitter.ClearParticles();
            emitter.EmitMany(40, 0);
            ASSERT_EQ(emitter.GetParticleCount(), 40);
            std::set<std::tuple<float, float, float>> corners;
            for (int32_t i = 0; i < 40; ++i) {
                const Vector3f point = RotateVectorByQuat(back, emitter.GetArrays().positions[i]);
                const Vector3f velocity = RotateVectorByQuat(back, emitter.GetArrays().particles[i].velocity);
                EXPECT_NEAR(point.x + point.y / 2 + point.z / 3, 1, 1e-5f) << onTriangles;
                // On the plane and with no negative coordinate means inside the triangle, edges
                // included.
                EXPECT_GE(std::min({point.x, point.y, point.z}), -1e-5f) << onTriangles;
                EXPECT_LT(Magnitude(velocity - (hasNormals ? normal * 2 : Vector3f::kZero)), 1e-5f)
                    << hasNormals << onTriangles;
                // Rounded, so that small errors from the turn do not make one corner count as
                // several. The odds that 40 even draws miss a given corner are (2/3)^40, below one
                // in ten million.
                corners.insert({std::round(point.x), std::round(point.y), std::round(point.z)});
                EXPECT_GT(emitter.GetArrays().particles[i].energy, 0);
            }
            if (!onTriangles)
                EXPECT_EQ(corners.size(), 3u) << "every vertex is drawn";
        }
    }
}

TEST_F(ParticleSystems, MeshEmittersRefuseWideIndicesOncePerCall)
{
    MeshParticleEmitter& emitter = AddSystem<MeshParticleEmitter>();
    emitter.SetMesh(&MakeTriangleMesh(true));
    // Three particles fail, but one message is expected. They still enter the arrays, with no
    // energy.
    emitter.EmitMany(3, 0);
    EXPECT_THAT(m_Log.Take(), ElementsAre("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with "
                                          "fewer vertices."));
    EXPECT_EQ(emitter.GetArrays().particles[2].energy, 0) << "what could not be born dies at once";
}

TEST_F(ParticleSystems, MeshEmittersEndOnAStripWithoutATriangle)
{
    MeshParticleEmitter& emitter = AddSystem<MeshParticleEmitter>();
    emitter.m_InterpolateTriangles = true;
    Mesh& mesh = MakeTriangleMesh();
    // The first strip makes the triangles (0, 0, 1) and (0, 1, 1), and the second has too few
    // indices for one; drawing again until a real triangle turns up would not end on them. The
    // third has four without area and then (1, 2, 0).
    for (const std::vector<uint16_t>& strip : {std::vector<uint16_t>{0, 0, 1, 1}, {2, 2}, {0, 1, 1, 1, 1, 2, 0}}) {
        mesh.SetTriangles16(strip, 0, Topology::Strip);
        emitter.SetMesh(&mesh);
        emitter.ClearParticles();
        emitter.EmitMany(50, 0);
        EXPECT_EQ(emitter.GetParticleCount(), 50);
    }
}

TEST_F(ParticleSystems, FollowTheMeshOfTheirFilter)
{
    MeshParticleEmitter& emitter = AddSystem<MeshParticleEmitter, MeshFilter>();
    Mesh& mesh = MakeTriangleMesh();
    emitter.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
    EXPECT_EQ(emitter.GetMesh(), &mesh);
}

TEST_F(ParticleSystems, RendererPadsItsBoundsAndBuildsSheetFrames)
{
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, ParticleRenderer>();
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    emitter.SetEmit(false);
    emitter.m_MaxSize = 2;
    emitter.EmitParticle({1, 0, 0}, {0, 0, 4}, 1, 1, {});
    // A frame of no length brings the bounds up to date without moving or ageing the particle.
    emitter.UpdateParticleSystem(0);
    EXPECT_EQ(renderer.GetWorldAABB(), (AABB{{1, 0, 0}, {1, 1, 1}}));
    renderer.m_StretchParticles = static_cast<int32_t>(ParticleRenderMode::BackwardStretch);
    // The tail runs from z = 0 back to -2, against the velocity, and the padding of half the
    // largest size, 2 / 2 = 1, makes that -3 to 1: centre -1, half size 2.
    EXPECT_EQ(renderer.GetWorldAABB(), (AABB{{1, 0, -1}, {1, 1, 2}})) << "the tail is two units long";

    renderer.m_UVAnimation = {.xTile = 4, .yTile = 2, .cycles = 1};
    renderer.GenerateUVAnimationFrames();
    ASSERT_EQ(renderer.GetUVFrames().size(), 8u);
    EXPECT_EQ(renderer.GetUVFrames()[0], (Rectf{0, 0.5f, 0.25f, 0.5f}));
    // Frames run along the rows from the top of the sheet: 5 is the second column of the second
    // row, at x = 1 / 4 and in the lower half, y = 0.
    EXPECT_EQ(renderer.GetUVFrames()[5], (Rectf{0.25f, 0, 0.25f, 0.5f}));

    // 2^20 * 2^20 = 2^40 tiles, beyond 32 bits, are refused with one message and leave no frames.
    renderer.m_UVAnimation = {.xTile = 1 << 20, .yTile = 1 << 20, .cycles = 1};
    renderer.GenerateUVAnimationFrames();
    EXPECT_TRUE(renderer.GetUVFrames().empty());
    EXPECT_EQ(m_Log.Take().size(), 1u);
}

TEST_F(ParticleSystems, RendererReadsTheRowOfFramesOfItsFirstVersion)
{
    ParticleRenderer& renderer =
        *AddSystem<EllipsoidParticleEmitter, ParticleRenderer>().QueryComponent<ParticleRenderer>();
    renderer.m_UVAnimation = {.xTile = 1, .yTile = 2, .cycles = 3};
    int32_t count = 4;
    ReadStoredFields(
        "ParticleRenderer",
        [&](auto& transfer) {
            transfer.SetVersion(1);
            transfer.Transfer(count, "m_AnimatedTextureCount");
        },
        renderer);
    EXPECT_EQ(renderer.m_UVAnimation.xTile, 4);
    EXPECT_EQ(renderer.m_UVAnimation.yTile, 2) << "kept";
    EXPECT_EQ(renderer.m_UVAnimation.cycles, 3) << "kept";
}

/// Counts "OnParticleCollision", and may destroy what it names, or other objects at the first message.
class CollisionListener final : public Component {
    VORNA_TEST_CLASS(CollisionListener, Component, 201)

public:
    static void InitializeClass()
    {
        RegisterMessageCallback(
            kClassID, MessageID::OnParticleCollision,
            [](Object& receiver, MessageID, const MessageData& data) {
                auto& self = static_cast<CollisionListener&>(receiver);
                // The ID is noted before a destruction, while the pointer still holds, and can be
                // compared after the object is gone.
                self.others.push_back(std::get<Object*>(data)->GetInstanceID());
                if (self.destroysOther)
                    DestroyObject(std::get<Object*>(data));
                // The exchange empties the member before the first destruction, so a message that
                // comes in meanwhile finds nothing to do, and `self` is not read again after it.
                // An object that is already gone resolves to null and is skipped.
                for (const LazyPtr<Object>& doomed : std::exchange(self.destroys, {})) {
                    if (Object* object = doomed.GetIfResolved())
                        DestroyObject(object);
                }
            },
            MessageParameter::GameObject);
    }

    std::vector<int32_t> others;
    bool destroysOther = false;
    std::vector<LazyPtr<Object>> destroys;
};
VORNA_REGISTER_CLASS(CollisionListener);

TEST_F(ParticleSystems, BounceOffCollidersAndTellBothGameObjects)
{
    GameObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    CollisionListener& floorListener = AttachComponent<CollisionListener>(floor);
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, WorldParticleCollider, CollisionListener>();
    WorldParticleCollider& collider = *emitter.QueryComponent<WorldParticleCollider>();
    collider.m_BounceFactor = 1;
    collider.m_SendCollisionMessage = true;
    emitter.SetEmit(false);
    Step();

    // The floor's top is at -0.5 + 1 / 2 = 0. Without an animator nothing moves the particle, so
    // it is placed at the end of its path: 20 * 0.02 = 0.4 long, from y = 0.3 down to -0.1,
    // through the top.
    emitter.EmitParticle({0, -0.1f, 0}, {1, -20, 0}, 2, 1, {});
    emitter.UpdateParticleSystem(0.02f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    EXPECT_THAT(emitter.GetArrays().particles[0].velocity.y, FloatNear(20, 1e-4f));
    // Set off from the hit at y = 0 by a hundredth of the size: 2 / 100.
    EXPECT_THAT(emitter.GetArrays().positions[0].y, FloatNear(0.02f, 1e-4f));
    EXPECT_THAT(floorListener.others, ElementsAre(emitter.GetGameObjectInstanceID()));
    EXPECT_THAT(emitter.QueryComponent<CollisionListener>()->others, ElementsAre(floor.GetInstanceID()));

    // The energy lost at the hit kills, after the messages.
    collider.m_CollisionEnergyLoss = 2;
    emitter.ClearParticles();
    emitter.EmitParticle({0, -0.1f, 0}, {0, -20, 0}, 1, 1, {});
    emitter.UpdateParticleSystem(0.02f);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
    // The list held one entry from the first hit; the second shows that the dying particle's hit
    // was still told.
    EXPECT_EQ(floorListener.others.size(), 2u);
}

TEST_F(ParticleSystems, CollideInTheWorldAndComeBackInTheirOwnSpace)
{
    MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, WorldParticleCollider>();
    emitter.QueryComponent<WorldParticleCollider>()->m_BounceFactor = 1;
    emitter.SetEmit(false);
    emitter.m_UseWorldSpace = false;
    // Upside down above the floor: the particle's local up is the world's down.
    Transform& transform = *emitter.QueryComponent<Transform>();
    transform.SetPosition({0, 1, 0});
    transform.SetRotation(AxisAngleToQuaternion({1, 0, 0}, 3.1415927f));
    Step();

    // In the world this is y = 1 - 1.1 = -0.1 at a velocity of -20, on a path that crosses the
    // floor's top at 0. The hit leaves it at 0.01, and 1 - 0.01 = 0.99 on the way back.
    emitter.EmitParticle({0, 1.1f, 0}, {0, 20, 0}, 1, 1, {});
    emitter.UpdateParticleSystem(0.02f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    const Vector3f& position = emitter.GetArrays().positions[0];
    const Vector3f& velocity = emitter.GetArrays().particles[0].velocity;
    EXPECT_THAT(position.y, FloatNear(0.99f, 1e-4f)) << "a hundredth of its size above the floor, in its own space";
    EXPECT_THAT(position.z, FloatNear(0, 1e-4f));
    EXPECT_THAT(velocity.y, FloatNear(-20, 1e-3f)) << "bounced up in the world, down in its own space";
}

TEST_F(ParticleSystems, TellOnlyAColliderThatOutlivesTheFirstMessage)
{
    GameObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    CollisionListener& floorListener = AttachComponent<CollisionListener>(floor);
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, WorldParticleCollider, CollisionListener>();
    emitter.QueryComponent<WorldParticleCollider>()->m_SendCollisionMessage = true;
    emitter.QueryComponent<CollisionListener>()->destroysOther = true;
    emitter.SetEmit(false);
    Step();

    const LazyPtr<CollisionListener> floorAlive(&floorListener);
    for (int i = 0; i < 3; ++i)
        emitter.EmitParticle({0, -0.1f, 0}, {0, -20, 0}, 1, 1, {});
    // Three hits on the same floor, whose first message destroys it. The other two must not use
    // the collider they hit, and losing it kills no particle.
    emitter.UpdateParticleSystem(0.02f);
    EXPECT_EQ(floorAlive.GetIfResolved(), nullptr);
    EXPECT_EQ(emitter.QueryComponent<CollisionListener>()->others.size(), 1u) << "the floor is gone after the first";
    EXPECT_EQ(emitter.GetParticleCount(), 3);
}

TEST_F(ParticleSystems, CastNoRayForAnEndlessOrUndefinedPath)
{
    MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    ParticleEmitter& emitter = AddSystem<EllipsoidParticleEmitter, WorldParticleCollider>();
    emitter.SetEmit(false);
    Step();
    const float endless = std::numeric_limits<float>::infinity(), undefined = std::nanf("");
    for (const Vector3f& velocity : {Vector3f(0, -endless, 0), Vector3f(undefined, 0, 0), Vector3f(0, -20, 0)})
        emitter.EmitParticle({0, -0.1f, 0}, velocity, 1, 1, {});
    emitter.EmitParticle({endless, 0, 0}, {0, -20, 0}, 1, 1, {});
    emitter.UpdateParticleSystem(0.02f);
    EXPECT_THAT(m_Log.Take(), testing::IsEmpty());
    ASSERT_EQ(emitter.GetParticleCount(), 4);
    EXPECT_THAT(emitter.GetArrays().positions[2].y, FloatNear(0.01f, 1e-4f)) << "the finite one still bounces";
}

TEST_F(ParticleSystems, SurviveHandlersThatDestroyTheirOwnOrTheNextSystem)
{
    GameObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    CollisionListener& listener = AttachComponent<CollisionListener>(floor);
    for (const bool destroysBoth : {false, true}) {
        ParticleEmitter& first = AddSystem<EllipsoidParticleEmitter, WorldParticleCollider>();
        ParticleEmitter& second = AddSystem<EllipsoidParticleEmitter, WorldParticleCollider>();
        for (ParticleEmitter* emitter : {&first, &second}) {
            emitter->SetEmit(false);
            emitter->QueryComponent<WorldParticleCollider>()->m_SendCollisionMessage = true;
            for (int i = 0; i < 10; ++i)
                emitter->EmitParticle({0, -0.1f, 0}, {0, -20, 0}, 1, 1, {});
        }
        // The system linked last is walked first: its first hit takes the one after it too.
        listener.destroysOther = !destroysBoth;
        // In this round one message destroys the system being updated and the one that the walk
        // would visit next; in the other, a system's hit destroys that system itself.
        if (destroysBoth)
            listener.destroys = {&second.GetGameObject(), &first.GetGameObject()};
        const LazyPtr<ParticleEmitter> firstAlive(&first), secondAlive(&second);
        Step();
        ParticleEmitter::UpdateAllParticleSystems();
        EXPECT_EQ(firstAlive.GetIfResolved(), nullptr) << destroysBoth;
        EXPECT_EQ(secondAlive.GetIfResolved(), nullptr) << destroysBoth;
    }
}

} // namespace
} // namespace Vorna
