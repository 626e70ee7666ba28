/*
 * Registers the particle components and the line and trail renderers with the script API. Plain
 * stored fields mostly go through Setting, which pairs a member pointer with a setter that assigns
 * the value and then calls SetDirty. Particles, colours, UV tiles and curves are read as copies,
 * so a script changes them by reading, editing and assigning the result back. On assignment a null
 * colour or tile array raises an exception, whereas a null curve turns into a default one.
 */
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"

// ParticleEmitter, ParticleAnimator, ParticleRenderer, the emitters and collider without members, LineRenderer and
// TrailRenderer.

namespace Vorna {
namespace {

using Curve = AnimationCurve<float>;

/// A stored setting, which the setter marks changed.
template <auto kMember, class = decltype(kMember)> struct DirtyingAssignment;
// Splits the member pointer's type into the class C that declares the member and the value type T,
// so that Run gets a typed signature from the pointer alone. The primary template is only
// declared, so an argument that is not a member pointer fails to compile.
template <auto kMember, class T, class C> struct DirtyingAssignment<kMember, T C::*> {
    static void Run(C& self, T value)
    {
        // SetDirty follows the store, so whatever it triggers already sees the new value.
        self.*kMember = value;
        self.SetDirty();
    }
};

// The member pointer itself serves as the getter and Run as the setter. For
// Setting<&TrailRenderer::m_Time>("time"), a script's write to time runs self.m_Time = value and
// then self.SetDirty(), while a read just returns the field.
template <auto kMember> MemberBinding Setting(std::string_view declaration)
{
    return Property<kMember, &DirtyingAssignment<kMember>::Run>(declaration);
}

std::vector<ScriptParticle> GetParticles(const ParticleEmitter& self)
{
    // The vector gets its full length before the call below, which fills elements that already
    // exist. With three live particles it holds three entries; with none it is empty.
    std::vector<ScriptParticle> particles(self.GetParticleCount());
    self.GetParticles(particles, 0);
    return particles;
}

/// A negative count is no count.
void Emit(ParticleEmitter& self, int32_t count)
{
    // Zero returns here as well, before the emitter position is reset. The test also guards the
    // unsigned cast below: a count of -1 would otherwise become 4294967295.
    if (count <= 0)
        return;
    self.ResetEmitterPosition();
    self.EmitMany(static_cast<uint32_t>(count), 0);
}

// Emits a single particle with all its values given by the script. Unlike Emit it leaves the
// emitter position alone, and it converts the colour to ColorRGBA32 on the way.
void EmitOne(ParticleEmitter& self, const Vector3f& position, const Vector3f& velocity, float size, float energy,
             const ColorRGBA& color)
{
    self.EmitParticle(position, velocity, size, energy, ColorRGBA32(color));
}

// The length is part of the return type, so a script reads kColorKeyCount colours each time, the
// same number that SetColorAnimation demands.
std::array<ColorRGBA, ParticleAnimator::kColorKeyCount> GetColorAnimation(const ParticleAnimator& self)
{
    return self.GetColorAnimation();
}

// The optional keeps a null array apart from an empty one: null raises the null exception, while
// an empty array gets past that test and fails on its length.
void SetColorAnimation(ParticleAnimator& self, const std::optional<std::vector<ColorRGBA>>& colors)
{
    if (!colors)
        RaiseNullExceptionWithMessage("%s", "");
    // The match must be exact, so four colours are refused just as six are; nothing is padded or
    // cut off.
    if (colors->size() != ParticleAnimator::kColorKeyCount)
        RaiseMonoException("%s", " Array needs to contain exactly 5 Colors for colorAnimation.");
    // A span of fixed extent must be built with exactly that many elements, which is why the
    // length test comes first. The literal 5 has to equal kColorKeyCount, as does the number in
    // the message above.
    self.SetColorAnimation(std::span<const ColorRGBA, ParticleAnimator::kColorKeyCount>(colors->data(), 5));
}

std::vector<Rectf> GetUVTiles(const ParticleRenderer& self)
{
    // Builds a new vector from the frames, so edits to the array a script receives leave the
    // renderer unchanged until the array is assigned through SetUVTiles.
    return {self.GetUVFrames().begin(), self.GetUVFrames().end()};
}

void SetUVTiles(ParticleRenderer& self, const std::optional<std::vector<Rectf>>& frames)
{
    // Only null is refused. An empty array is a valid value and is passed on as an empty list of
    // frames.
    if (!frames)
        RaiseNullExceptionWithMessage("%s", "");
    self.SetUVFrames(*frames);
}

// Gives the caller a heap copy that it owns, so the script's curve can outlive the renderer and be
// edited without touching it. The getter is a template argument, which lets one function serve the
// width, height and rotation curves.
template <const Curve& (ParticleRenderer::*kGet)() const> std::unique_ptr<Curve> CopyCurve(const ParticleRenderer& self)
{
    return std::make_unique<Curve>((self.*kGet)());
}

// A null curve is replaced with a default-constructed one, so the setter always gets a real
// object. The conditional yields a temporary that dies when the call ends, so kSet must copy what
// it wants to keep.
template <void (ParticleRenderer::*kSet)(const Curve&)> void SetCurve(ParticleRenderer& self, const Curve* curve)
{
    (self.*kSet)(curve ? *curve : Curve());
}

// Holds all registrations of the particle types; the records and enums come first, then the
// classes that use them.
void BindParticles(ScriptApi& api)
{
    // Pairs script field names with native members. This is the element type of the particles
    // property, which GetParticles fills.
    api.Record<ScriptParticle>("Particle")
        .Fields({
            {"m_Position", &ScriptParticle::position},
            {"m_Velocity", &ScriptParticle::velocity},
            {"m_Size", &ScriptParticle::size},
            {"m_Energy", &ScriptParticle::energy},
            {"m_Color", &ScriptParticle::color},
        });
    api.Enum<ParticleRenderMode>("ParticleRenderMode")
        .Values({
            {"Billboard", ParticleRenderMode::Billboard},
            {"ForwardStretch", ParticleRenderMode::ForwardStretch},
            {"SortedBillboard", ParticleRenderMode::SortedBillboard},
            {"BackwardStretch", ParticleRenderMode::BackwardStretch},
            {"HorizontalBillboard", ParticleRenderMode::HorizontalBillboard},
            {"VerticalBillboard", ParticleRenderMode::VerticalBillboard},
        });

    // emit and enabled use the emitter's own accessors, while the sizes, energies, emission rates
    // and velocities are plain fields behind Setting. The two Emit entries carry different
    // internal names, Emit2 and Emit3, and lead to Emit and EmitOne above.
    api.Class("class ParticleEmitter : Component")
        .Members({
            Property<&ParticleEmitter::GetEmit, &ParticleEmitter::SetEmit>("emit"),
            Property<&ParticleEmitter::GetEnabled, &ParticleEmitter::SetEnabled>("enabled"),
            Setting<&ParticleEmitter::m_MinSize>("minSize"),
            Setting<&ParticleEmitter::m_MaxSize>("maxSize"),
            Setting<&ParticleEmitter::m_MinEnergy>("minEnergy"),
            Setting<&ParticleEmitter::m_MaxEnergy>("maxEnergy"),
            Setting<&ParticleEmitter::m_MinEmission>("minEmission"),
            Setting<&ParticleEmitter::m_MaxEmission>("maxEmission"),
            Setting<&ParticleEmitter::m_EmitterVelocityScale>("emitterVelocityScale"),
            Setting<&ParticleEmitter::m_WorldVelocity>("worldVelocity"),
            Setting<&ParticleEmitter::m_LocalVelocity>("localVelocity"),
            Setting<&ParticleEmitter::m_RndVelocity>("rndVelocity"),
            // Only the flag changes: the emitter is not marked dirty.
            DataMember<&ParticleEmitter::m_UseWorldSpace>("useWorldSpace"),
            Property<&GetParticles, [](ParticleEmitter& self,
                                       std::span<const ScriptParticle> particles) { self.SetParticles(particles); }>(
                "particles"),
            Property<&ParticleEmitter::GetParticleCount>("particleCount"),
            Method<&ParticleEmitter::ClearParticles>("ClearParticles()"),
            Method<&Emit>("internal Emit2(count) as Emit"),
            Method<&EmitOne>("internal Emit3(pos, velocity, size, energy, color) as Emit"),
            Method<&ParticleEmitter::UpdateParticleSystem>("Simulate(deltaTime)"),
        });
    // These three classes add no members but are still registered, each with its base, so the two
    // emitters are declared as kinds of ParticleEmitter.
    api.Class("sealed class EllipsoidParticleEmitter : ParticleEmitter").Members({});
    api.Class("sealed class MeshParticleEmitter : ParticleEmitter").Members({});
    api.Class("sealed class WorldParticleCollider : Component").Members({});

    api.Class("sealed class ParticleAnimator : Component")
        .Members({
            Setting<&ParticleAnimator::m_DoesAnimateColor>("doesAnimateColor"),
            Setting<&ParticleAnimator::m_WorldRotationAxis>("worldRotationAxis"),
            Setting<&ParticleAnimator::m_LocalRotationAxis>("localRotationAxis"),
            Setting<&ParticleAnimator::m_RndForce>("rndForce"),
            Setting<&ParticleAnimator::m_Force>("force"),
            Setting<&ParticleAnimator::m_SizeGrow>("sizeGrow"),
            Setting<&ParticleAnimator::m_Damping>("damping"),
            Property<&ParticleAnimator::GetAutodestruct, &ParticleAnimator::SetAutodestruct>("autodestruct"),
            Property<&GetColorAnimation, &SetColorAnimation>("colorAnimation"),
        });

    // Four properties here use lambdas because Setting cannot express them: the render mode needs
    // a cast between its enum and an integer field, and the three UV animation values sit inside
    // m_UVAnimation, where a pointer to a direct member does not reach.
    api.Class("sealed class ParticleRenderer : Renderer")
        .Members({
            Property<[](const ParticleRenderer& self) {
                // The field is a plain integer, and the cast does not check that it matches a
                // named mode.
                return static_cast<ParticleRenderMode>(self.m_StretchParticles);
            },
                     [](ParticleRenderer& self, ParticleRenderMode mode) {
                         self.m_StretchParticles = static_cast<int32_t>(mode);
                     }>("particleRenderMode"),
            Setting<&ParticleRenderer::m_LengthScale>("lengthScale"),
            Setting<&ParticleRenderer::m_VelocityScale>("velocityScale"),
            Setting<&ParticleRenderer::m_CameraVelocityScale>("cameraVelocityScale"),
            Setting<&ParticleRenderer::m_MaxParticleSize>("maxParticleSize"),
            Property<[](const ParticleRenderer& self) { return self.m_UVAnimation.xTile; },
                     [](ParticleRenderer& self, int32_t tiles) { self.m_UVAnimation.xTile = tiles; }>(
                "uvAnimationXTile"),
            Property<[](const ParticleRenderer& self) { return self.m_UVAnimation.yTile; },
                     [](ParticleRenderer& self, int32_t tiles) { self.m_UVAnimation.yTile = tiles; }>(
                "uvAnimationYTile"),
            Property<[](const ParticleRenderer& self) { return self.m_UVAnimation.cycles; },
                     [](ParticleRenderer& self, float cycles) { self.m_UVAnimation.cycles = cycles; }>(
                "uvAnimationCycles"),
            Property<&GetUVTiles, &SetUVTiles>("uvTiles"),
            Property<&CopyCurve<&ParticleRenderer::GetWidthCurve>, &SetCurve<&ParticleRenderer::SetWidthCurve>>(
                "widthCurve"),
            Property<&CopyCurve<&ParticleRenderer::GetHeightCurve>, &SetCurve<&ParticleRenderer::SetHeightCurve>>(
                "heightCurve"),
            Property<&CopyCurve<&ParticleRenderer::GetRotationCurve>, &SetCurve<&ParticleRenderer::SetRotationCurve>>(
                "rotationCurve"),
        });

    // Both widths live inside m_Parameters, out of reach of Setting's member pointer, so their
    // setters spell out the same store followed by SetDirty.
    api.Class("sealed class TrailRenderer : Renderer")
        .Members({
            Setting<&TrailRenderer::m_Time>("time"),
            Property<[](const TrailRenderer& self) { return self.m_Parameters.startWidth; },
                     [](TrailRenderer& self, float width) {
                         self.m_Parameters.startWidth = width;
                         self.SetDirty();
                     }>("startWidth"),
            Property<[](const TrailRenderer& self) { return self.m_Parameters.endWidth; },
                     [](TrailRenderer& self, float width) {
                         self.m_Parameters.endWidth = width;
                         self.SetDirty();
                     }>("endWidth"),
            Property<&TrailRenderer::GetAutodestruct, &TrailRenderer::SetAutodestruct>("autodestruct"),
        });

    api.Class("sealed class LineRenderer : Renderer")
        .Members({
            Method<&LineRenderer::SetWidth>("SetWidth(start, end)"),
            Method<&LineRenderer::SetColors>("SetColors(start, end)"),
            Method<[](LineRenderer& self, int32_t count) {
                // Only counts above the maximum enter CheckRange. A count equal to the maximum
                // goes straight on, and so does a smaller one, negative values included, which
                // reach SetVertexCount as they are.
                if (count > LineRenderer::kMaxScriptVertexCount)
                    CheckRange(count, 0, LineRenderer::kMaxScriptVertexCount, "vertex count");
                self.SetVertexCount(count);
            }>("SetVertexCount(count)"),
            Method<[](LineRenderer& self, int32_t index, const Vector3f& position) {
                self.SetPosition(index, position);
            }>("SetPosition(index, position)"),
            Property<&LineRenderer::GetUseWorldSpace, &LineRenderer::SetUseWorldSpace>("useWorldSpace"),
        });
}

const BindingGroup kGroup(BindParticles);

} // namespace
} // namespace Vorna
