/*
 * Drives the linked particle systems through their frame. UpdateAllParticleSystems walks a shared
 * list and calls UpdateParticleSystem, which refreshes the info that the neighbours read, lets
 * TimedEmit turn a rate or a burst into a count, then passes the arrays on to the animator.
 * EmitMany grows the arrays, PrepareEmission works out the common velocity and rotation, and the
 * concrete emitter fills the new slots, for which Birth offers the shared steps. The previous and
 * current emitter positions must stay one frame apart, since their difference gives both the
 * inherited velocity and the path on which particles are born.
 */
#include "Runtime/Particles/ParticleEmitter.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

// Links the nodes embedded in the emitters, so an emitter can leave through its own m_ListNode
// without a search.
constinit List<ParticleEmitter> gEmitters;
RandomState gEmissionRandom{1};

float CalcInvDeltaTime(float deltaTime)
{
    // A step of nearly zero, as in a paused frame, gives 1 instead of a huge or infinite factor;
    // 0.02 gives 50.
    return deltaTime > 0.00001f ? 1 / deltaTime : 1;
}

/// Counts saturate, and a negative one, taken as unsigned, fills the system.
uint32_t LimitCount(uint32_t count)
{
    return std::min(count, kMaxParticleCount);
}

} // namespace

template <class Visitor> void ParticleEmitter::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", MetaFlags::Hidden);
    transfer.Transfer(m_Emit, "m_Emit", MetaFlags::Simple);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", MetaFlags::Simple);
    transfer.Transfer(m_MaxSize, "maxSize", MetaFlags::Simple);
    transfer.Transfer(m_MinEnergy, "minEnergy", MetaFlags::Simple);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", MetaFlags::Simple);
    transfer.Transfer(m_MinEmission, "minEmission", MetaFlags::Simple);
    transfer.Transfer(m_MaxEmission, "maxEmission", MetaFlags::Simple);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", MetaFlags::Simple);
    transfer.Transfer(m_LocalVelocity, "localVelocity", MetaFlags::Simple);
    transfer.Transfer(m_RndVelocity, "rndVelocity", MetaFlags::Simple);
    // Read before the version test, because the division works in place: an old value of 2 becomes
    // 0.05.
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    // The first version kept the emitter's speed in other units.
    if (transfer.IsOldVersion(1))
        m_EmitterVelocityScale /= 40;
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

VORNA_REGISTER_CLASS(ParticleEmitter);

ParticleEmitter::ParticleEmitter(ObjectCreation creation) : Component(creation) {}

ParticleEmitter::~ParticleEmitter() = default;

Transform* ParticleEmitter::GetTransform() const
{
    return QueryComponent<Transform>();
}

void ParticleEmitter::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    ResetEmitterPosition();
    if (HasAny(mode, LoadMode::FromDisk))
        m_Info.hadEmitOn = false;
    // TimedEmit fires a burst only into an empty system, so leftover particles would hold back the
    // first one.
    if (m_OneShot)
        ClearParticles();
    UpdateListMembership();
}

void ParticleEmitter::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    // Without this, a move made while inactive would count as one frame's motion and throw the new
    // particles.
    ResetEmitterPosition();
    m_Info.hadEmitOn = false;
    if (!m_ListNode.is_attached())
        gEmitters.push_front(m_ListNode);
}

void ParticleEmitter::DeactivateComponent(ActivationMode mode)
{
    Super::DeactivateComponent(mode);
    // The particles stay in the arrays; they are just no longer updated.
    m_ListNode.remove_from_list();
}

void ParticleEmitter::UpdateListMembership()
{
    if (IsActive()) {
        if (!m_ListNode.is_attached())
            gEmitters.push_front(m_ListNode);
    } else {
        m_ListNode.remove_from_list();
    }
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    // The systems due this frame wait on a list of their own, so that a script that destroys any emitter from a
    // collision message leaves the walk sound. One that joins meanwhile waits for the next frame.
    List<ParticleEmitter> due;
    // Each push_back moves a node over from gEmitters, which is what ends this loop.
    while (!gEmitters.empty())
        due.push_back(gEmitters.begin().node());
    while (!due.empty()) {
        ParticleEmitter& emitter = *due.begin();
        // Relinked before its update, so an emitter that is deactivated or destroyed in its own
        // update leaves gEmitters in the usual way, and `due` shrinks on each pass whatever the
        // update does.
        gEmitters.push_back(due.begin().node());
        emitter.UpdateParticleSystem(deltaTime);
    }
}

void ParticleEmitter::UpdateParticleSystem(float deltaTime)
{
    VORNA_PROFILE("Particle.Update", Particles);
    if (!IsActive() || !m_Enabled)
        return;

    // Copied each frame because the settings are public members that can change at any time.
    // maxParticleSize starts at the initial size, without growth.
    m_Info.useWorldSpace = m_UseWorldSpace;
    m_Info.maxParticleSize = m_MaxSize;
    m_Info.maxSize = m_MaxSize;
    m_Info.maxEnergy = m_MaxEnergy;
    // Latched: switching emission off later leaves it set, so a system that has finished can be
    // told from one that never began.
    if (m_Emit)
        m_Info.hadEmitOn = true;
    m_Info.emitOn = m_Emit;

    // The animator, the collider and the renderer are looked up again after each step: a script may have removed them,
    // or this emitter, from a message.
    const LazyPtr<ParticleEmitter> alive(this);
    const auto isAlive = [&alive] { return alive.GetIfResolved() != nullptr; };
    ParticleAnimator* animator = QueryComponent<ParticleAnimator>();
    // A finished one-shot system that is about to destroy itself must not fire again, or the new
    // burst would refill it before the animator finds it empty. Emission comes before the
    // animator, so new particles are already aged in the frame of their birth.
    if (m_Emit && !(animator && m_OneShot && m_Arrays.empty() && animator->WillAutodestruct(m_Info)))
        TimedEmit(deltaTime);
    if (animator)
        animator->UpdateAnimator(m_Arrays, m_Info, deltaTime);
    if (!isAlive())
        return;
    if (WorldParticleCollider* collider = QueryComponent<WorldParticleCollider>())
        collider->UpdateParticleCollisions(*this, m_Info, deltaTime);
    if (!isAlive())
        return;
    if (ParticleRenderer* renderer = QueryComponent<ParticleRenderer>())
        renderer->SetNeedsUpdate(true);
}

// Works out how many particles are due, moves the emitter positions on by one frame and passes the
// count to EmitMany.
void ParticleEmitter::TimedEmit(float deltaTime)
{
    // The most that can be alive at once: 3 seconds at 50 a second need 151 places, while a burst
    // needs just its own count.
    const uint32_t expected = m_OneShot ? static_cast<uint32_t>(RoundfToInt(m_MaxEmission))
                                        : static_cast<uint32_t>(TruncateToInt(m_MaxEnergy * m_MaxEmission)) + 1;
    m_Arrays.Reserve(LimitCount(expected));

    int32_t count = 0;
    if (m_OneShot) {
        if (m_Arrays.empty())
            count = RoundfToInt(RangedRandom(gEmissionRandom, m_MinEmission, m_MaxEmission));
    } else {
        const float rate = RangedRandom(gEmissionRandom, m_MinEmission, m_MaxEmission);
        // The part below one particle is carried to the next frame, so low rates are kept on
        // average: 50 a second over 0.03 seconds is 1.5, which emits 1 and carries 0.5, and the
        // next frame reaches 2.
        const float carried = rate * deltaTime + m_EmissionFraction;
        count = TruncateToInt(carried);
        m_EmissionFraction = carried - static_cast<float>(count);
    }
    // What the room cuts off is dropped, not carried over.
    count = std::min(count, static_cast<int32_t>(m_Arrays.room) - GetParticleCount());

    // Done even when nothing is due, so that the two positions never span more than the latest
    // step. In the emitter's own space it does not move, and both are zero.
    if (m_UseWorldSpace) {
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = GetTransform() ? GetTransform()->GetPosition() : Vector3f::kZero;
    } else {
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f::kZero;
    }
    // The test also keeps a negative count from the cast, which would turn it into a huge one.
    if (count >= 1)
        EmitMany(static_cast<uint32_t>(count), CalcInvDeltaTime(deltaTime));
}

void ParticleEmitter::EmitMany(uint32_t count, float invDeltaTime)
{
    if (count == 0)
        return;
    // The first emission starts with no displacement, so no particles are strewn between the
    // origin and the emitter.
    if (std::exchange(m_FirstEmissionPending, false))
        ResetEmitterPosition();

    const size_t oldCount = m_Arrays.size();
    const size_t newCount = std::min<size_t>(oldCount + count, kMaxParticleCount);
    if (newCount <= oldCount)
        return;
    // Grows `room` as well, so a large direct call raises what timed emission may later fill.
    m_Arrays.Resize(newCount);

    Vector3f velocity;
    Matrix3x3f rotation;
    PrepareEmission(velocity, rotation, invDeltaTime);
    InitParticles(m_Arrays, velocity, rotation, oldCount);
}

void ParticleEmitter::PrepareEmission(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime)
{
    const Transform* transform = GetTransform();
    // In the emitter's own space only the world velocity has to be turned, and the emitter's
    // motion adds nothing.
    if (!m_UseWorldSpace || !transform) {
        rotation.SetIdentity();
        velocity =
            m_LocalVelocity + (transform ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
        return;
    }
    // Read again because EmitMany is public and can run without TimedEmit before it.
    m_EmitterPosition = transform->GetPosition();
    rotation = QuaternionToMatrix3x3(transform->GetRotation());
    // A move of 0.1 in 0.02 seconds is a speed of 5; with a scale of 0.05 the particles inherit
    // 0.25 of it.
    const Vector3f emitterVelocity = (m_EmitterPosition - m_PreviousEmitterPosition) * invDeltaTime;
    velocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity + emitterVelocity * m_EmitterVelocityScale;
}

void ParticleEmitter::EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energySeconds,
                                   ColorRGBA32 color)
{
    if (m_Arrays.size() >= kMaxParticleCount)
        return;
    m_Arrays.Resize(m_Arrays.size() + 1);
    m_Arrays.positions.back() = position;
    // The extra tick makes even a life of zero seconds count as alive; 3 seconds become 3073
    // ticks. The saturated count plus one is exactly the largest int32_t.
    m_Arrays.particles.back() = {velocity, size,
                                 static_cast<int32_t>(static_cast<uint32_t>(SecondsToTicks(energySeconds)) + 1), color};
    m_Info.bounds.Encapsulate(position);
    UpdateListMembership();
}

void ParticleEmitter::SetParticles(std::span<const ScriptParticle> particles)
{
    if (particles.size() > kMaxParticleCount) {
        LogError(FormatString("You are assigning more than %d particles", static_cast<int>(kMaxParticleCount)), this);
        particles = particles.first(kMaxParticleCount);
    }
    m_Info.bounds.Init();
    // Sized for all of them first and cut to the survivors at the end.
    m_Arrays.Resize(particles.size());
    size_t kept = 0;
    for (const ScriptParticle& given : particles) {
        m_Arrays.positions[kept] = given.position;
        m_Info.bounds.Encapsulate(given.position);
        ParticleData& particle = m_Arrays.particles[kept];
        particle = {given.velocity, given.size, SecondsToTicks(given.energy), ColorRGBA32(given.color)};
        // `kept` moves on only for a living particle, so the next one overwrites a dead one.
        // 0.0005 seconds is about half a tick, truncates to 0 and is dropped.
        if (particle.energy >= 1)
            ++kept;
    }
    m_Arrays.Resize(kept);
}

bool ParticleEmitter::GetParticles(std::span<ScriptParticle> out, int32_t first) const
{
    // The sign is tested first, since `first` turns unsigned in the sum.
    if (first < 0 || first + out.size() > m_Arrays.size()) {
        LogError("Reading out of bounds particles", this);
        return false;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const ParticleData& particle = m_Arrays.particles[first + i];
        out[i] = {m_Arrays.positions[first + i], particle.velocity, particle.size,
                  static_cast<float>(particle.energy) * kSecondsPerTick, static_cast<ColorRGBA>(particle.color)};
    }
    return true;
}

void ParticleEmitter::ResetEmitterPosition()
{
    const Transform* transform = GetTransform();
    m_EmitterPosition = m_UseWorldSpace && transform ? transform->GetPosition() : Vector3f::kZero;
    // Equal positions mean no inherited velocity and no path until the emitter moves again.
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::ClearParticles()
{
    m_Arrays.Resize(0);
    UpdateListMembership();
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Switching on what is already on must not reset the positions, which would lose the motion of
    // the current frame.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateListMembership();
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    SetDirty();
}

ParticleEmitter::Birth ParticleEmitter::MakeBirth(RandomState& random, const Vector3f& velocity,
                                                  const Matrix3x3f& rotation) const
{
    // Birth keeps references, so it must not outlive the velocity, the rotation or the random
    // state given here.
    return {*this, random, GetTimeManager().GetDeltaTime(), velocity, rotation};
}

void ParticleEmitter::Birth::Energy(ParticleData& particle) const
{
    // The animator ages the particle in this same frame, so the frame's time is added up front to
    // leave it its full life.
    const float energy = RangedRandom(random, emitter.m_MinEnergy, emitter.m_MaxEnergy) + deltaTime;
    particle.energy = static_cast<int32_t>(static_cast<uint32_t>(SecondsToTicks(energy)) + 1);
}

void ParticleEmitter::Birth::Start(Vector3f& position) const
{
    // Assigns the position, so an emitter adds its own shape offset afterwards. The two random
    // numbers are independent: one is the time already flown, the other the place on the path.
    position = emitter.m_PreviousEmitterPosition;
    position += velocity * RangedRandom(random, 0, deltaTime);
    position += (emitter.m_EmitterPosition - emitter.m_PreviousEmitterPosition) * Random01(random);
}

void ParticleEmitter::Birth::End(ParticleData& particle) const
{
    // Adds to the velocity, which must therefore be set before. The sphere is stretched per axis
    // in the emitter's space and then turned by `rotation`.
    particle.velocity += rotation.MultiplyVector3(Scale(RandomPointInsideUnitSphere(random), emitter.m_RndVelocity));
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = RangedRandom(random, emitter.m_MinSize, emitter.m_MaxSize);
}

} // namespace Vorna
