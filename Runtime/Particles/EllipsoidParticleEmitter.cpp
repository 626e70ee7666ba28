/*
 * Places new particles at random points of an ellipsoid shell and gives each the batch's velocity
 * plus a push that depends on its place in the shell, with all emitters of this kind drawing from
 * one random state.
 */
#include "Runtime/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {
namespace {

RandomState gEllipsoidRandom{1};

} // namespace

template <class Visitor> void EllipsoidParticleEmitter::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", MetaFlags::Simple);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

VORNA_REGISTER_CLASS(EllipsoidParticleEmitter);

void EllipsoidParticleEmitter::InitParticles(ParticleArrays& arrays, const Vector3f& velocity,
                                             const Matrix3x3f& rotation, size_t firstIndex)
{
    const Birth birth = MakeBirth(gEllipsoidRandom, velocity, rotation);
    for (size_t i = firstIndex; i < arrays.size(); ++i) {
        Vector3f& position = arrays.positions[i];
        ParticleData& particle = arrays.particles[i];
        birth.Energy(particle);
        birth.Start(position);

        const Vector3f direction = Scale(RandomUnitVector(gEllipsoidRandom), m_Ellipsoid);
        const float u = Random01(gEllipsoidRandom);
        // The sum runs evenly from m_MinEmitterRange to 1, and its cube root turns that share of
        // the volume into a radius, which keeps the density even. With a range of 0.125, a draw of
        // 1 gives radius 0.5 and a draw of 0 gives radius 1.
        const Vector3f offset = direction * std::pow(u * m_MinEmitterRange + (1 - u), 0.33333334f);
        position += rotation.MultiplyVector3(offset);

        particle.velocity = velocity;
        birth.End(particle);
        // The y term runs along (x, 0, -y), which is no tangent about one axis; games are tuned to it.
        const Vector3f tangent = NormalizeSafe({offset.z, 0, -offset.x}) * m_TangentVelocity.x +
                                 NormalizeSafe({offset.x, 0, -offset.y}) * m_TangentVelocity.y +
                                 NormalizeSafe(offset) * m_TangentVelocity.z;
        // The tangent comes from the unrotated offset, so it needs the same rotation that the
        // position got.
        particle.velocity += rotation.MultiplyVector3(tangent);
        m_Info.bounds.Encapsulate(position);
    }
}

} // namespace Vorna
