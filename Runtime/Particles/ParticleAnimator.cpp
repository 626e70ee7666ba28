/*
 * Ages, colours, moves and resizes the live particles of a system once per update, and removes
 * those whose energy has run out. While there are particles, the bounds are rebuilt from the
 * survivors; once there are none, the game object may be destroyed instead. Rates given per second
 * are turned into per-step factors and steps before the loop, so the loop itself only multiplies
 * and adds. All animators draw their random forces from one shared state.
 */
#include "Runtime/Particles/ParticleAnimator.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Random.h"

namespace Vorna {
namespace {

RandomState gAnimatorRandom{1};

/// Just below 4, so that the key after the found one is always a key.
constexpr float kLastColorIndex = std::bit_cast<float>(0x407fffd6u);

/// A power whose base is kept at 0 or above, so that a negative setting gives no NaN.
float SafePow(float base, float exponent)
{
    return std::pow(std::max(base, 0.0f), exponent);
}

} // namespace

template <class Visitor> void ParticleAnimator::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static constexpr const char* kKeyNames[] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                "colorAnimation[3]", "colorAnimation[4]"};
    for (int32_t i = 0; i < kColorKeyCount; ++i)
        transfer.Transfer(m_ColorAnimation[i], kKeyNames[i], MetaFlags::Simple);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", MetaFlags::Simple);
    transfer.Transfer(m_RndForce, "rndForce", MetaFlags::Simple);
    transfer.Transfer(m_Force, "force", MetaFlags::Simple);
    transfer.Transfer(m_Damping, "damping", MetaFlags::Simple);
    transfer.Transfer(m_StopSimulation, "stopSimulation", MetaFlags::Hidden);
    // Stored as a flag; an armed system stays armed when it is read again.
    bool autodestruct = m_Autodestruct != Autodestruct::Off;
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (Visitor::kIsReading) {
        if (!autodestruct)
            m_Autodestruct = Autodestruct::Off;
        else if (m_Autodestruct == Autodestruct::Off)
            m_Autodestruct = Autodestruct::On;
    }
}

VORNA_REGISTER_CLASS(ParticleAnimator);

// Adds growth in a straight line over the longest life: a growth of 0.5, an energy of 4 and a size
// of 2 give 4. A negative growth leaves the largest starting size.
float ParticleAnimator::GetMaxParticleSize(float sizeGrow, const ParticleSystemInfo& info)
{
    const float grown = sizeGrow * info.maxEnergy + info.maxSize;
    return grown > info.maxSize ? grown : info.maxSize;
}

void ParticleAnimator::UpdateAnimator(ParticleArrays& arrays, ParticleSystemInfo& info, float deltaTime)
{
    if (!arrays.empty()) {
        // Seeing particles arms the system, so one that has not emitted yet is not destroyed
        // merely for being empty.
        if (m_Autodestruct == Autodestruct::On)
            m_Autodestruct = Autodestruct::Armed;
        if (!m_StopSimulation) {
            // Reset only when the simulation runs, because Update is what fills the box again. A
            // stopped system keeps its last bounds.
            info.bounds.Init();
            Update(arrays, info, deltaTime);
            info.maxParticleSize = GetMaxParticleSize(m_SizeGrow, info);
        }
        return;
    }
    // The next batch must not lose energy for time left over from the previous one.
    m_TickRemainder = 0;
    if (WillAutodestruct(info))
        DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
}

// Called for an empty system. Besides an armed one, it accepts a system whose emission was on and
// has ended, even if no update ever saw its particles. Nothing is destroyed unless the world is
// playing.
bool ParticleAnimator::WillAutodestruct(const ParticleSystemInfo& info) const
{
    return m_Autodestruct != Autodestruct::Off && IsWorldPlaying() &&
           (m_Autodestruct == Autodestruct::Armed || (info.hadEmitOn && !info.emitOn));
}

void ParticleAnimator::Update(ParticleArrays& arrays, ParticleSystemInfo& info, float deltaTime)
{
    const Vector3f forceStep = m_Force * deltaTime;
    Vector3f axis;
    const Transform* transform = QueryComponent<Transform>();
    // Both axes are brought into the space the particles live in before they are added.
    if (info.useWorldSpace)
        axis = m_WorldRotationAxis +
               (transform ? transform->TransformDirection(m_LocalRotationAxis) : m_LocalRotationAxis);
    else
        axis = m_LocalRotationAxis +
               (transform ? transform->InverseTransformDirection(m_WorldRotationAxis) : m_WorldRotationAxis);
    const Vector3f axisStep = axis * deltaTime;
    // A power of the time step makes damping independent of the frame rate: 0.5 over two steps of
    // half a second is 0.7071 twice, which is 0.5 again.
    const float dampingFactor = SafePow(m_Damping, deltaTime);
    const Vector3f rndStep = m_RndForce * deltaTime;

    const float elapsed = m_TickRemainder + deltaTime;
    const int32_t ticks = SecondsToTicks(elapsed);
    // Energy is counted in whole ticks, so the time that the conversion leaves over is carried to
    // the next update. Without it, ageing would drift with the frame rate.
    m_TickRemainder = elapsed - static_cast<float>(ticks) * kSecondsPerTick;

    uint32_t keys[kColorKeyCount];
    // The keys are reversed because energy counts down. At three quarters of the longest life t is
    // 3, which shows keys[3], the second colour. A particle born with only half the longest life
    // starts at the middle colour.
    for (int32_t i = 0; i < kColorKeyCount; ++i)
        keys[i] = m_ColorAnimation[kColorKeyCount - 1 - i].ToPacked();
    const float colorScale = kSecondsPerTick * (4.0f / info.maxEnergy);
    // A growth of 1 doubles the size every second; at -1 or below the base is 0 and particles
    // shrink to nothing.
    const float growFactor = SafePow(m_SizeGrow + 1, deltaTime);

    for (size_t i = 0; i < arrays.size();) {
        ParticleData& particle = arrays.particles[i];
        // Subtracted as unsigned, where overflow wraps instead of being undefined.
        particle.energy = static_cast<int32_t>(static_cast<uint32_t>(particle.energy) - static_cast<uint32_t>(ticks));
        if (particle.energy < 1) {
            KillParticle(arrays, i);
            // The index stays, because the kill shortens the arrays and slot i has to be looked at
            // again.
            continue;
        }
        if (m_DoesAnimateColor) {
            // Below zero and NaN, which a negative or zero longest life gives, show the last key.
            float t = static_cast<float>(particle.energy) * colorScale;
            // NaN fails both comparisons and so ends at 0; reordering the tests could let it
            // through to the index.
            t = t > kLastColorIndex ? kLastColorIndex : t >= 0 ? t : 0;
            const int32_t index = TruncateToInt(t);
            const uint32_t weight = static_cast<uint32_t>(std::lrint((t - static_cast<float>(index)) * 255));
            particle.color = ColorRGBA32::FromPacked(BlendColors(keys[index], keys[index + 1], weight));
        }
        Vector3f& velocity = particle.velocity;
        // Damping applies to the old velocity only, so this step's force arrives in full.
        velocity = velocity * dampingFactor + forceStep;
        // The draws are taken for z, y and x in that order.
        const float forZ = Random01(gAnimatorRandom);
        const float forY = Random01(gAnimatorRandom);
        const float forX = Random01(gAnimatorRandom);
        velocity += Vector3f(Lerp(rndStep.x, -rndStep.x, forX), Lerp(rndStep.y, -rndStep.y, forY),
                             Lerp(rndStep.z, -rndStep.z, forZ));
        // Turns the velocity about the axis, using the value that already holds the forces.
        velocity += Cross(axisStep, velocity);
        // Moves with the velocity just updated, so forces act on the position within the same
        // step.
        arrays.positions[i] += velocity * deltaTime;
        particle.size *= growFactor;
        info.bounds.Encapsulate(arrays.positions[i]);
        ++i;
    }
}

// Blends two channels per multiplication, with weights from 0 to 255 divided by 256. From 0 to
// 200, weight 128 gives 100 and weight 255 gives 199. A falling channel makes the unsigned
// difference wrap, which adding `from` and masking put right.
uint32_t BlendColors(uint32_t from, uint32_t to, uint32_t weight)
{
    const uint32_t low =
        (((((to & 0x00ff00ff) - (from & 0x00ff00ff)) * weight) >> 8) + (from & 0x00ff00ff)) & 0x00ff00ff;
    // These channels sit eight bits higher, so the product is already in place and needs no shift
    // back.
    const uint32_t high =
        (((((to >> 8) & 0x00ff00ff) - ((from & 0xff00ff00) >> 8)) * weight) + (from & 0xff00ff00)) & 0xff00ff00;
    return high | low;
}

std::array<ColorRGBA, ParticleAnimator::kColorKeyCount> ParticleAnimator::GetColorAnimation() const
{
    std::array<ColorRGBA, kColorKeyCount> colors;
    for (int32_t i = 0; i < kColorKeyCount; ++i)
        colors[i] = static_cast<ColorRGBA>(m_ColorAnimation[i]);
    return colors;
}

// The colours are stored as ColorRGBA32, so GetColorAnimation may return slightly rounded values.
void ParticleAnimator::SetColorAnimation(std::span<const ColorRGBA, kColorKeyCount> colors)
{
    for (int32_t i = 0; i < kColorKeyCount; ++i)
        m_ColorAnimation[i] = ColorRGBA32(colors[i]);
    SetDirty();
}

} // namespace Vorna
