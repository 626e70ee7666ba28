#include "Benchmarks/Timing.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace Vorna {
namespace {

/// The engine over the null device, with a camera looking at the origin from 20 units away.
class ParticleScene {
public:
    ParticleScene()
    {
        [[maybe_unused]] static const bool isPrepared =
            InitializeGfxDevice({.mode = GfxDeviceMode::Batch}, {.null = CreateNullGfxDevice}, [](std::string_view) {});
        m_Camera = &AttachComponent<Camera>(MakeGameObject<Transform>("Camera"));
        m_Camera->SetFar(100);
        MoveCamera(0);
        GetRenderManager().SetCurrentCamera(m_Camera);
    }

    void MoveCamera(float angle) const
    {
        Transform& transform = *m_Camera->QueryComponent<Transform>();
        const Vector3f position(20 * std::sin(angle), 2, -20 * std::cos(angle));
        transform.SetPosition(position);
        transform.SetRotation(*LookRotationSafe(-position, Vector3f::kYAxis));
    }

    template <class... Others> EllipsoidParticleEmitter& AddSystem(const Vector3f& position)
    {
        GameObject& gameObject =
            MakeGameObject<Transform, EllipsoidParticleEmitter, ParticleAnimator, ParticleRenderer, Others...>();
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        m_Renderers.push_back(gameObject.QueryComponent<ParticleRenderer>());
        return *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    }

    /// One frame of the systems: update, then their quads written and drawn for the camera.
    void Frame() const
    {
        ParticleEmitter::UpdateAllParticleSystems();
        for (ParticleRenderer* renderer : m_Renderers)
            renderer->Render(0);
    }

    /// Milliseconds.
    static Figure ToMilliseconds(Figure nanoseconds)
    {
        return nanoseconds ? std::optional(*nanoseconds / 1e6) : std::nullopt;
    }

private:
    ScopedEngine m_Engine;
    Camera* m_Camera = nullptr;
    std::vector<ParticleRenderer*> m_Renderers;
};

/// Plays until emission and death balance, and says whether about as many particles live as the workload means.
bool Settle(const ParticleScene& scene, int32_t expected)
{
    for (int i = 0; i < 150; ++i)
        scene.Frame();
    int32_t count = 0;
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::ParticleEmitter))
        count += PPtr<ParticleEmitter>(instanceID)->GetParticleCount();
    if (std::abs(count - expected) <= expected / 10)
        return true;
    std::fprintf(stderr, "%d particles live, not about %d\n", count, expected);
    return false;
}

} // namespace

Figure MeasureParticles()
{
    ParticleScene scene;
    for (int i = 0; i < 10; ++i) {
        EllipsoidParticleEmitter& emitter = scene.AddSystem({(i - 4.5f) * 3, 0, 0});
        // 250 a second that live two seconds: 500 alive.
        emitter.m_MinEmission = emitter.m_MaxEmission = 250;
        emitter.m_MinEnergy = emitter.m_MaxEnergy = 2;
        emitter.m_RndVelocity = {1, 1, 1};
        ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
        animator.m_Force = {0, 1, 0};
        animator.m_Damping = 0.8f;
        animator.m_RndForce = {2, 2, 2};
    }
    if (!Settle(scene, 5000))
        return std::nullopt;
    return ParticleScene::ToMilliseconds(TimeCall([&] { scene.Frame(); }));
}

Figure MeasureSortedParticles()
{
    ParticleScene scene;
    EllipsoidParticleEmitter& emitter = scene.AddSystem({});
    emitter.SetEmit(false);
    emitter.QueryComponent<ParticleRenderer>()->m_StretchParticles =
        static_cast<int32_t>(ParticleRenderMode::SortedBillboard);
    std::minstd_rand random;
    std::uniform_real_distribution<float> within(-5, 5);
    std::vector<ScriptParticle> particles(kMaxParticleCount);
    for (ScriptParticle& particle : particles)
        particle = {.position = {within(random), within(random), within(random)}, .size = 0.2f, .energy = 1e6f};
    emitter.SetParticles(particles);
    float angle = 0;
    return ParticleScene::ToMilliseconds(TimeCall([&] {
        scene.MoveCamera(angle += 0.01f);
        scene.Frame();
    }));
}

Figure MeasureCollidingParticles()
{
    ParticleScene scene;
    GameObject& floor = MakeGameObject<Transform>("Floor");
    floor.QueryComponent<Transform>()->SetPosition({0, -0.5f, 0});
    AttachComponent<BoxCollider>(floor).SetSize({40, 1, 40});
    EllipsoidParticleEmitter& emitter = scene.AddSystem<WorldParticleCollider>({0, 5, 0});
    // 1,000 a second that live two seconds: 2,000 alive, falling and bouncing.
    emitter.m_MinEmission = emitter.m_MaxEmission = 1000;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 2;
    emitter.m_Ellipsoid = {5, 0.5f, 5};
    emitter.QueryComponent<ParticleAnimator>()->m_Force = {0, -9.8f, 0};
    if (!Settle(scene, 2000))
        return std::nullopt;
    return ParticleScene::ToMilliseconds(TimeCall([&] { scene.Frame(); }));
}

} // namespace Vorna
