/*
 * Bounces particles off physics colliders after they have moved. For each particle it rebuilds the
 * path of this step, casts a ray along it, and on a hit writes back a new position and velocity
 * before any message goes out. Energy loss and removal follow the messages, so handlers see the
 * bounced particle with its old energy. Since handlers can change the arrays or destroy either
 * component, both are checked and the arrays fetched again afterwards.
 */
#include "Runtime/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Particles/ParticleEmitter.h"

#include <cmath>

namespace Vorna {
namespace {

// Shorter steps cast no ray, which also keeps the division by the distance away from zero, as when
// `deltaTime` is 0.
constexpr float kShortestPath = 0.00001f;

} // namespace

template <class Visitor> void WorldParticleCollider::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

VORNA_REGISTER_CLASS(WorldParticleCollider);

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_MinKillVelocity = 0;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0;
    m_CollidesWith.m_Bits = 0xffffffff;
    m_SendCollisionMessage = false;
}

void WorldParticleCollider::UpdateParticleCollisions(ParticleEmitter& emitter, ParticleSystemInfo& info,
                                                     float deltaTime)
{
    const int32_t lossTicks = SecondsToTicks(m_CollisionEnergyLoss);
    const float killSpeedSquared = m_MinKillVelocity * m_MinKillVelocity;

    // Local particles are cast in the world and brought back.
    Matrix4x4f toWorld;
    Matrix3x3f rotation, inverseRotation;
    const Transform* transform = emitter.GetTransform();
    const bool isLocal = !info.useWorldSpace && transform;
    if (isLocal) {
        toWorld = transform->GetLocalToWorldMatrixNoScale();
        rotation = Matrix3x3f::FromMatrix4x4(toWorld);
        inverseRotation = rotation;
        // The transpose is the inverse only because the matrix was taken without scale; with scale
        // in it, positions and velocities would come back wrong.
        inverseRotation.Transpose();
    }

    PhysicsManager& physics = GetPhysicsManager();
    const LazyPtr<WorldParticleCollider> self(this);
    const LazyPtr<ParticleEmitter> system(&emitter);
    for (size_t i = 0; i < emitter.GetArrays().size();) {
        ParticleArrays& arrays = emitter.EditArrays();
        Vector3f& position = arrays.positions[i];
        ParticleData& particle = arrays.particles[i];

        const Vector3f point = isLocal ? toWorld.MultiplyPoint3(position) : position;
        const Vector3f velocity = isLocal ? rotation.MultiplyVector3(particle.velocity) : particle.velocity;
        const Vector3f step = velocity * deltaTime;
        const float distance = std::sqrt(SqrMagnitude(step));
        // The particle already stands at the end of its step, so the ray starts where the step
        // began.
        const Vector3f start = point - step;
        RaycastHit hit;
        // A particle gone endless or NaN, by script or by a runaway force, casts no ray.
        const bool isFinite = std::isfinite(distance) && std::isfinite(start.x + start.y + start.z);
        if (!isFinite || distance < kShortestPath ||
            !physics.Raycast({start, step / distance}, distance, hit, m_CollidesWith.m_Bits)) {
            ++i;
            continue;
        }

        const Vector3f bounced = velocity * m_BounceFactor;
        // The bounce factor scales the whole velocity, not just the part along the normal. With
        // factor 0.5 and normal (0, 1, 0), velocity (3, -4, 0) becomes (1.5, -2, 0) and is
        // reflected to (1.5, 2, 0).
        const Vector3f reflected = bounced - hit.normal * (2 * Dot(bounced, hit.normal));
        // Lifted off the surface by a hundredth of the particle's size, so a particle of size 2
        // rests 0.02 above the hit point.
        const Vector3f surface = hit.point + hit.normal * (particle.size * 0.01f);
        if (isLocal) {
            position = inverseRotation.MultiplyVector3(surface - toWorld.GetPosition());
            particle.velocity = inverseRotation.MultiplyVector3(reflected);
        } else {
            position = surface;
            particle.velocity = reflected;
        }

        if (m_SendCollisionMessage) {
            // The first message may destroy the struck collider, so it is resolved again before it
            // sends its own.
            const LazyPtr<Collider> struck(hit.collider);
            SendMessageAny(MessageID::OnParticleCollision, hit.collider->GetGameObjectPtr());
            if (!self.GetIfResolved() || !system.GetIfResolved())
                return;
            if (Collider* collider = struck.GetIfResolved())
                collider->SendMessageAny(MessageID::OnParticleCollision, GetGameObjectPtr());
            if (!self.GetIfResolved() || !system.GetIfResolved())
                return;
            // The handlers may have cleared, set or emitted particles.
            if (i >= emitter.GetArrays().size())
                break;
        }

        // Fetched anew, since `particle` may refer to storage that a handler has replaced. The
        // unsigned subtraction wraps where a signed one could overflow, which is undefined.
        ParticleData& hitParticle = emitter.EditArrays().particles[i];
        hitParticle.energy =
            static_cast<int32_t>(static_cast<uint32_t>(hitParticle.energy) - static_cast<uint32_t>(lossTicks));
        if (hitParticle.energy < 1 || SqrMagnitude(hitParticle.velocity) < killSpeedSquared) {
            KillParticle(emitter.EditArrays(), i);
            // `i` is not advanced, so the loop examines the same index again after the removal,
            // against the new size.
            continue;
        }
        info.bounds.Encapsulate(emitter.GetArrays().positions[i]);
        ++i;
    }
}

} // namespace Vorna
