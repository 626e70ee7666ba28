#include "Benchmarks/PlayedFigure.h"
#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ParticleRenderer.h"

// The particle games: systems stored in the level with the built-in particle material, under one camera 20 units from
// the middle. Their script plays them until they settle and writes the median time of a frame of the real player.

namespace Vorna {
namespace {

const StoredReference kParticleMaterial = BuiltinReference(ClassID::Material, "Default-Particle.mat");

struct StoredSystem {
    StoredGameObject object;
    StoredObject& emitter;
    StoredObject& animator;
    StoredObject& renderer;
};

constexpr int32_t kMostParticles = static_cast<int32_t>(kMaxParticleCount);

struct ParticleGame {
    explicit ParticleGame(const PrivateHome& home) : game(home)
    {
        // Frames are timed as fast as they go, not as the screen refreshes.
        game.data.GetManager(ClassID::QualitySettings).Set("Good.syncToVBL", false);
        game.GetSettings().Set("runInBackground", true);
        const Vector3f position(0, 2, -20);
        const StoredGameObject camera =
            game.firstLevel.AddGameObject("Camera", {position, *LookRotationSafe(-position, Vector3f::kYAxis)});
        camera.AddComponent(ClassID::Camera).Set("far clip plane", 100);
        eye = camera.transform;
    }

    /// An ellipsoid emitter with its animator and renderer.
    StoredSystem AddSystem(const Vector3f& position) const
    {
        const StoredGameObject object = game.firstLevel.AddGameObject("Particles", {position});
        StoredSystem system{object, object.AddComponent(ClassID::EllipsoidParticleEmitter),
                            object.AddComponent(ClassID::ParticleAnimator),
                            object.AddComponent(ClassID::ParticleRenderer)};
        system.renderer["m_Materials"].Append(kParticleMaterial);
        return system;
    }

    /// Plays the game in batch mode under the timing script, whose fields are given.
    Figure Play(const std::vector<Field>& fields)
    {
        const std::optional<GameScripts> scripts = CompileScript(game, "Particles.cs");
        if (!scripts)
            return std::nullopt;
        Field& added = scripts->AddBehaviour(game.firstLevel.AddGameObject("Timer"), "ParticleFrames").fields;
        for (const Field& field : fields)
            added.AddField(field);
        NameBuiltinShaders(game.data);
        return PlayForFigure(game, {"-batchmode"});
    }

    TestGame game;
    StoredReference eye; ///< The camera's transform.
};

} // namespace

Figure MeasureParticles()
{
    const PrivateHome home;
    ParticleGame played(home);
    for (int i = 0; i < 10; ++i) {
        const StoredSystem system = played.AddSystem({(i - 4.5f) * 3, 0, 0});
        // 250 a second that live two seconds: 500 alive.
        system.emitter.Set("minEmission", 250)
            .Set("maxEmission", 250)
            .Set("minEnergy", 2)
            .Set("maxEnergy", 2)
            .Set("rndVelocity", Vector3f(1, 1, 1));
        system.animator.Set("Does Animate Color?", true)
            .Set("force", Vector3f(0, 1, 0))
            .Set("damping", 0.8f)
            .Set("rndForce", Vector3f(2, 2, 2));
    }
    return played.Play({{"expectedParticles", 5000}});
}

Figure MeasureSortedParticles()
{
    const PrivateHome home;
    ParticleGame played(home);
    const StoredSystem system = played.AddSystem({});
    system.emitter.Set("m_Emit", false);
    system.renderer.Set("m_StretchParticles", static_cast<int32_t>(ParticleRenderMode::SortedBillboard));
    return played.Play({{"settlingFrames", 1},
                        {"expectedParticles", kMostParticles},
                        {"cameraTurn", 0.01f},
                        {"eye", played.eye},
                        {"filling", kMostParticles},
                        {"filled", StoredReference(system.emitter)}});
}

Figure MeasureCollidingParticles()
{
    const PrivateHome home;
    ParticleGame played(home);
    played.game.firstLevel.AddGameObject("Floor", {{0, -0.5f, 0}})
        .AddComponent(ClassID::BoxCollider)
        .Set("m_Size", Vector3f(40, 1, 40));
    const StoredSystem system = played.AddSystem({0, 5, 0});
    system.object.AddComponent(ClassID::WorldParticleCollider);
    // 1,000 a second that live two seconds: 2,000 alive, falling and bouncing.
    system.emitter.Set("minEmission", 1000)
        .Set("maxEmission", 1000)
        .Set("minEnergy", 2)
        .Set("maxEnergy", 2)
        .Set("m_Ellipsoid", Vector3f(5, 0.5f, 5));
    system.animator.Set("force", Vector3f(0, -9.8f, 0));
    return played.Play({{"expectedParticles", 2000}});
}

} // namespace Vorna
