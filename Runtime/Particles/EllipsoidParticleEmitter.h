#pragma once

#include "Runtime/Particles/ParticleEmitter.h"

namespace Vorna {

/// Gives birth inside an ellipsoid shell around the emitter, with a velocity along the shell's tangents.
class EllipsoidParticleEmitter final : public ParticleEmitter {
    VORNA_CLASS(EllipsoidParticleEmitter, ParticleEmitter)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    /// Half axes, in the emitter's space.
    Vector3f m_Ellipsoid = Vector3f::kOne;
    /// The inner limit of the shell, as a share of the volume: 0 fills it, 1 keeps to its surface.
    float m_MinEmitterRange = 0;

private:
    void InitParticles(ParticleArrays& arrays, const Vector3f& velocity, const Matrix3x3f& rotation,
                       size_t firstIndex) override;
};

} // namespace Vorna
