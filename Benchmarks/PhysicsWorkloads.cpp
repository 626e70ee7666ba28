#include "Benchmarks/PlayedFigure.h"
#include "Benchmarks/Timing.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Tests/Support/Engine/EngineFixture.h"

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
    // Down onto the grid and slanting across it, from places above it: some hit, some miss.
    std::minstd_rand random;
    std::uniform_real_distribution<float> across(-110, 110), slant(-1, 1);
    std::vector<Ray> rays(10000);
    for (Ray& ray : rays)
        ray = {{across(random), 20, across(random)}, Normalize(Vector3f(slant(random), -1, slant(random)))};

    PhysicsManager& physics = GetPhysicsManager();
    size_t next = 0;
    RaycastHit hit;
    return TimeCall([&] {
        physics.Raycast(rays[next], kInfinity, hit, ~0u);
        next = (next + 1) % rays.size();
    });
}

} // namespace Vorna
