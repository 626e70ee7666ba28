#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/ParticleData.h"

#include <array>

namespace Vorna {

/// Ages and moves the particles of the emitter beside it, which calls it each frame after emission: damping, a
/// constant and a random force, a turn about an axis, growth, and colour over five keys from full life to death. It can
/// destroy its game object once a finished system is empty.
class ParticleAnimator final : public Component {
    VORNA_CLASS(ParticleAnimator, Component)

public:
    static constexpr int32_t kColorKeyCount = 5;

    template <class Visitor> void Transfer(Visitor& transfer);

    void UpdateAnimator(ParticleArrays& arrays, ParticleSystemInfo& info, float deltaTime);
    /// Whether an empty system would now destroy the game object.
    bool WillAutodestruct(const ParticleSystemInfo& info) const;

    std::array<ColorRGBA, kColorKeyCount> GetColorAnimation() const;
    /// Channels are clamped to 0..1.
    void SetColorAnimation(std::span<const ColorRGBA, kColorKeyCount> colors);

    bool GetAutodestruct() const { return m_Autodestruct != Autodestruct::Off; }
    void SetAutodestruct(bool on) { m_Autodestruct = on ? Autodestruct::On : Autodestruct::Off; }

    Vector3f m_WorldRotationAxis = Vector3f::kZero;
    Vector3f m_LocalRotationAxis = Vector3f::kZero;
    Vector3f m_RndForce = Vector3f::kZero;
    Vector3f m_Force = Vector3f::kZero;
    float m_Damping = 1;
    float m_SizeGrow = 0;
    std::array<ColorRGBA32, kColorKeyCount> m_ColorAnimation = {
        ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 255),
        ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 10)};
    bool m_DoesAnimateColor = true;
    bool m_StopSimulation = false;

    /// The largest size that a particle can reach, which is never below the largest initial size.
    static float GetMaxParticleSize(float sizeGrow, const ParticleSystemInfo& info);

private:
    enum class Autodestruct : int32_t { Off = 0, On = 1, Armed = 2 };

    void Update(ParticleArrays& arrays, ParticleSystemInfo& info, float deltaTime);

    Autodestruct m_Autodestruct = Autodestruct::Off;
    float m_TickRemainder = 0;
};

/// The colour between two packed keys, `weight` of 255 from `from` to `to`.
uint32_t BlendColors(uint32_t from, uint32_t to, uint32_t weight);

} // namespace Vorna
