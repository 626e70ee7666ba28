#include "Benchmarks/PlayedFigure.h"
#include "Benchmarks/Timing.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <cmath>
#include <random>

namespace Vorna {
namespace {

/// 2,000 static boxes, spheres and capsules on a grid, as the stack workloads have them.
void AddStaticPrimitives()
{
    for (int i = 0; i < 2000; ++i) {
        GameObject& primitive = MakeGameObject<Transform>();
        primitive.QueryComponent<Transform>()->SetPosition({(i % 50 - 25) * 4.0f, 0.5f, (i / 50 - 20) * 4.0f});
        switch (i % 3) {
        case 0: AttachComponent<BoxCollider>(primitive); break;
        case 1: AttachComponent<SphereCollider>(primitive); break;
        default: AttachComponent<CapsuleCollider>(primitive); break;
        }
    }
}

/// A rolling landscape of 224 x 224 cells, two triangles each: 100,352 triangles over 200 x 200 units.
Mesh& MakeLandscape()
{
    constexpr int kCells = 224;
    constexpr float kSize = 200;
    std::vector<Vector3f> points;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            const float px = kSize * (float(x) / kCells - 0.5f), pz = kSize * (float(z) / kCells - 0.5f);
            points.push_back({px, 3 * std::sin(px * 0.11f) * std::cos(pz * 0.07f), pz});
        }
    }
    std::vector<uint32_t> triangles;
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const uint32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    }
    Mesh& mesh = *CreateObject<Mesh>();
    mesh.SetVertices(points);
    mesh.SetTriangles(triangles);
    return mesh;
}

/// Closest-hit raycasts from 20 above the ground, down and slanting, from places within `across` of the middle on
/// either axis, taken in turn from 10,000: the time of one.
Figure TimeRaycastsFromAbove(float across)
{
    std::minstd_rand random;
    std::uniform_real_distribution<float> place(-across, across), slant(-1, 1);
    std::vector<Ray> rays(10000);
    for (Ray& ray : rays)
        ray = {{place(random), 20, place(random)}, Normalize(Vector3f(slant(random), -1, slant(random)))};

    PhysicsManager& physics = GetPhysicsManager();
    size_t next = 0;
    RaycastHit hit;
    return TimeCall([&] {
        physics.Raycast(rays[next], kInfinity, hit, ~0u);
        next = (next + 1) % rays.size();
    });
}

} // namespace

Figure MeasurePhysics()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Stack"))
        return std::nullopt;
    return PlayForFigure(game, {"-batchmode"}, "ms/step: ");
}

Figure MeasurePhysicsAsleep()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "StackAsleep", "Stack"))
        return std::nullopt;
    return PlayForFigure(game, {"-batchmode"}, "ms/step: ");
}

Figure MeasureControllers()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Walkers"))
        return std::nullopt;
    return PlayForFigure(game, {"-batchmode"}, "ms/frame: ");
}

Figure MeasureRaycasts()
{
    const ScopedEngine engine;
    AddStaticPrimitives();
    // Onto the grid and across its edges: some hit, some miss.
    return TimeRaycastsFromAbove(110);
}

Figure MeasureMeshRaycasts()
{
    const ScopedEngine engine;
    GameObject& ground = MakeGameObject<Transform>();
    AttachComponent<MeshCollider>(ground).SetSharedMesh(&MakeLandscape());
    // Within the landscape: nearly all hit.
    return TimeRaycastsFromAbove(95);
}

Figure MeasureCooking()
{
    const ScopedEngine engine;
    const Mesh& mesh = MakeLandscape();
    const Figure nanoseconds = TimeCall([&] {
        if (!CreatePhysicsMesh(mesh, false, Matrix4x4f::kIdentity, TransformType::NoScale))
            std::abort();
    });
    return nanoseconds ? Figure(*nanoseconds / 1e6) : std::nullopt;
}

} // namespace Vorna
