#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Particles/ParticleData.h"

namespace Vorna {

class Camera;
class ParticleEmitter;

/// How a particle's quad stands. Stored as a number; an unknown one draws as a billboard.
enum class ParticleRenderMode : int32_t {
    Billboard = 0,
    ForwardStretch = 1,  ///< From the particle along its velocity relative to the camera.
    SortedBillboard = 2, ///< Drawn back to front, which reorders the emitter's particles.
    BackwardStretch = 3, ///< From the particle back along its velocity; the bounds include the tail.
    HorizontalBillboard = 4,
    VerticalBillboard = 5, ///< Upright, turned toward the camera about the vertical.
};

/// A sheet of x by y frames, played `cycles` times over a particle's life.
struct UVAnimation {
    int32_t xTile = 1;
    int32_t yTile = 1;
    float cycles = 1;

    static constexpr const char* kTypeName = "UVAnimation";
    template <class Visitor> void Transfer(Visitor& transfer);
};

/// Draws the particles of the emitter beside it, a quad each, built on the CPU in the space of the camera that draws.
/// A billboard covers at most `m_MaxParticleSize` of the view's width; stretched quads are limited in width only. It is
/// visible while the emitter has particles, within the emitter's bounds padded by the largest particle.
class ParticleRenderer final : public Renderer {
    VORNA_CLASS(ParticleRenderer, Renderer)

public:
    /// More frames than this make a sheet that is logged and drawn as one whole texture.
    static constexpr int64_t kMaxAnimationFrames = 65536;

    explicit ParticleRenderer(ObjectCreation creation);

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ActivateComponent(ActivationMode mode) override;
    void UpdateRenderer() override;

    void Render(int32_t materialIndex) override;
    AABB GetWorldAABB() override;
    AABB GetLocalAABB() override;
    /// The particles are drawn without the transform's scale, so their bounds are not scaled either.
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;

    void GenerateUVAnimationFrames();
    std::span<const Rectf> GetUVFrames() const { return m_Frames; }
    void SetUVFrames(std::span<const Rectf> frames) { m_Frames.assign(frames.begin(), frames.end()); }

    const AnimationCurve<float>& GetWidthCurve() const { return m_WidthCurve; }
    const AnimationCurve<float>& GetHeightCurve() const { return m_HeightCurve; }
    const AnimationCurve<float>& GetRotationCurve() const { return m_RotationCurve; }
    void SetWidthCurve(const AnimationCurve<float>& curve);
    void SetHeightCurve(const AnimationCurve<float>& curve);
    void SetRotationCurve(const AnimationCurve<float>& curve);

    ParticleRenderMode GetRenderMode() const;

    int32_t m_StretchParticles = 0; ///< The stored render mode.
    float m_LengthScale = 2;
    float m_VelocityScale = 0;
    float m_MaxParticleSize = 0.25f;
    float m_CameraVelocityScale = 0;
    UVAnimation m_UVAnimation;

private:
    struct Frame;

    ParticleEmitter* GetEmitter() const;
    /// The emitter's bounds, with the stretched tails and half the largest size.
    MinMaxAABB GetPaddedBounds(const ParticleEmitter& emitter) const;
    void SortBackToFront(ParticleEmitter& emitter, const Matrix4x4f& view) const;
    void WriteQuads(const ParticleEmitter& emitter, const Frame& frame, std::span<std::byte> vertices) const;

    std::vector<Rectf> m_Frames;
    AnimationCurve<float> m_HeightCurve;
    AnimationCurve<float> m_WidthCurve;
    AnimationCurve<float> m_RotationCurve;
};

} // namespace Vorna
