#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/ParticleData.h"
#include "Runtime/Serialize/BitField.h"

namespace Vorna {

class ParticleEmitter;

/// Makes the particles of the emitter beside it collide with the physics world: one ray along each particle's motion of
/// the frame, and a particle that hits is put back at the surface, bounced, aged, perhaps removed, and may tell both
/// game objects with "OnParticleCollision". The emitter calls it after the animator.
class WorldParticleCollider final : public Component {
    VORNA_CLASS(WorldParticleCollider, Component)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    /// A script's handler may change or destroy the system, the collider, or what was hit.
    void UpdateParticleCollisions(ParticleEmitter& emitter, ParticleSystemInfo& info, float deltaTime);

    float m_MinKillVelocity = 0;
    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0;
    BitField m_CollidesWith{0xffffffff};
    bool m_SendCollisionMessage = false;
};

} // namespace Vorna
