#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Particles/ParticleData.h"
#include "Runtime/Utilities/List.h"

#include <span>

namespace Vorna {

class Transform;

/// Owns the particles of one system, decides each frame how many are born, and runs the system's frame: emission,
/// then the animator, then the collider beside it, and last it asks the renderer beside it to update. The concrete
/// emitters say where particles are born. An emitter is on the list of updated systems exactly while its game object
/// is active. Main thread only.
class ParticleEmitter : public Component {
    VORNA_ABSTRACT_CLASS(ParticleEmitter, Component)

public:
    explicit ParticleEmitter(ObjectCreation creation);
    ~ParticleEmitter() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    /// The frame of every system; each may remove itself or others meanwhile.
    static void UpdateAllParticleSystems();
    void UpdateParticleSystem(float deltaTime);

    /// Adds up to `count`, limited by the most a system holds.
    void EmitMany(uint32_t count, float invDeltaTime);
    /// Nothing when the system is full.
    void EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energySeconds,
                      ColorRGBA32 color);
    /// Replaces all particles; those without a tick of energy are dropped. More than the limit is logged and cut.
    void SetParticles(std::span<const ScriptParticle> particles);
    /// False, logged and nothing written, for a range outside the particles.
    bool GetParticles(std::span<ScriptParticle> out, int32_t first) const;
    void ClearParticles();
    void ResetEmitterPosition();

    int32_t GetParticleCount() const { return static_cast<int32_t>(m_Arrays.size()); }
    const ParticleArrays& GetArrays() const { return m_Arrays; }
    ParticleArrays& EditArrays() { return m_Arrays; }
    const ParticleSystemInfo& GetInfo() const { return m_Info; }

    bool GetEmit() const { return m_Emit; }
    void SetEmit(bool emit);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    Transform* GetTransform() const;

    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3;
    float m_MaxEnergy = 3;
    float m_MinEmission = 50;
    float m_MaxEmission = 50;
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_WorldVelocity = Vector3f::kZero;
    Vector3f m_LocalVelocity = Vector3f::kZero;
    Vector3f m_TangentVelocity = Vector3f::kZero;
    Vector3f m_RndVelocity = Vector3f::kZero;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    /// Where the new particles from `firstIndex` on are born, and with what; each grows the bounds.
    virtual void InitParticles(ParticleArrays& arrays, const Vector3f& velocity, const Matrix3x3f& rotation,
                               size_t firstIndex) = 0;

    /// The steps that every concrete emitter shares for one particle.
    struct Birth {
        const ParticleEmitter& emitter;
        RandomState& random;
        float deltaTime;
        const Vector3f& velocity;
        const Matrix3x3f& rotation;

        void Energy(ParticleData& particle) const;
        /// Somewhere along the emitter's path of the frame, having flown for a part of it: a moving emitter leaves an
        /// unbroken stream.
        void Start(Vector3f& position) const;
        /// The random velocity, the colour and the size.
        void End(ParticleData& particle) const;
    };
    Birth MakeBirth(RandomState& random, const Vector3f& velocity, const Matrix3x3f& rotation) const;

    ParticleSystemInfo m_Info;

private:
    void TimedEmit(float deltaTime);
    void PrepareEmission(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime);
    /// Links the emitter while its game object is active, and unlinks it otherwise.
    void UpdateListMembership();

    Vector3f m_EmitterPosition = Vector3f::kZero;
    Vector3f m_PreviousEmitterPosition = Vector3f::kZero;
    ParticleArrays m_Arrays;
    float m_EmissionFraction = 0;
    bool m_Enabled = true;
    bool m_Emit = true;
    bool m_FirstEmissionPending = true;
    ListNode<ParticleEmitter> m_ListNode{this};
};

} // namespace Vorna
