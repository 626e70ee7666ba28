/*
 * Turns the particles of the emitter beside it into camera-space quads and draws them in one chunk
 * of the dynamic buffer. UpdateRenderer ties visibility and bounds to the current particles.
 * Render gathers what all particles share into a Frame, sorts the emitter's arrays if the mode
 * asks for it, and lets WriteQuads fill the chunk, which is released before the draw. The sheet
 * rectangles in m_Frames are derived data, so GenerateUVAnimationFrames has to run after the tile
 * counts change. The sorting scratch is shared by all renderers, so two of them must not sort at
 * once.
 */
#include "Runtime/Particles/ParticleRenderer.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/CurveTraits.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Vorna {
namespace {

// Copied byte for byte into the chunk, so the order and size of the members must match kChannels:
// 12 + 12 + 4 + 8 bytes make 36.
struct ParticleVertex {
    static constexpr ChannelMask kChannels =
        ChannelMask::Vertex | ChannelMask::Normal | ChannelMask::Color | ChannelMask::TexCoord0;

    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(ParticleVertex) == 36);

// With 16250 particles at most, a draw needs up to 65000 vertices.
constexpr int32_t kVerticesPerParticle = 4;
// A speed of about 0.003. Below it a direction is too unreliable to stretch along; the same bound
// serves for lengths on the screen.
constexpr float kRestingSpeedSquared = 0.00001f;

/// The scratch of the sorted mode, which all renderers share while one of them draws.
struct SortScratch {
    std::vector<float> depths;
    std::vector<uint32_t> order;
    std::vector<uint32_t> merged;
    std::vector<Vector3f> positions;
    std::vector<ParticleData> particles;
};
// Grows to the largest system sorted so far and is not shrunk here, so the vectors may be longer
// than the current count.
SortScratch gSortScratch;

bool HasCurve(const AnimationCurve<float>& curve)
{
    // With fewer than two keys there is nothing to interpolate, and the curve counts as absent.
    return curve.GetKeyCount() >= 2;
}

/// The side offset of a quad between two points in camera space, of unit length in x and y, or zero.
Vector2f SideBetween(const Vector3f& point, const Vector3f& direction)
{
    // These are x and y of the cross product of point and direction. The point is also the line of
    // sight from the camera, so the side is at right angles to both the view and the streak. A
    // streak that runs straight along the line of sight gives zero.
    const Vector2f side(point.y * direction.z - point.z * direction.y, point.z * direction.x - point.x * direction.z);
    const float squared = side.x * side.x + side.y * side.y;
    return squared == 0 ? side : side * (1 / std::sqrt(squared));
}

/// A merge sort from the bottom up, which keeps equal elements in their order and allocates nothing. Gives the one
/// of the two spans that holds the result.
template <class Less>
std::span<uint32_t> StableSortByDepth(std::span<uint32_t> items, std::span<uint32_t> scratch, Less less)
{
    const size_t count = items.size();
    // Runs of 1, 2, 4 and so on are merged in pairs. With 5 items and a width of 2, the last pass
    // of the inner loop has an empty second run and just copies item 4 across.
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t begin = 0; begin < count; begin += 2 * width) {
            const size_t middle = std::min(begin + width, count), end = std::min(begin + 2 * width, count);
            // std::merge takes the element of the first run when two are equal, which is what
            // makes the sort stable.
            std::merge(items.begin() + begin, items.begin() + middle, items.begin() + middle, items.begin() + end,
                       scratch.begin() + begin, less);
        }
        // Swaps the views, not the data. After an odd number of rounds the result lies in the
        // caller's scratch, so the caller must use the returned span.
        std::swap(items, scratch);
    }
    return items;
}

float InvSqrtOrZero(float squared)
{
    // The comparison is also false for NaN, which gives 0 too.
    return squared > 0 ? 1 / std::sqrt(squared) : 0;
}

} // namespace

/// What every particle of one draw shares.
struct ParticleRenderer::Frame {
    // From the space of the positions to the camera; for a system in its emitter's space it
    // includes the emitter's transform.
    Matrix4x4f view;
    Vector3f cameraVelocity;
    Vector3f axisX, axisY; ///< Of the fixed-axis quads.
    float limitScale = 0;  ///< The size limit at camera depth z is z * limitScale + limitOffset.
    float limitOffset = 0;
    ParticleRenderMode mode = ParticleRenderMode::Billboard;
    bool hasCurves = false;
    uint32_t totalFrames = 0;
    // Sheet frames passed per tick of remaining energy.
    float framesPerTick = 0;
    float maxEnergy = 0;
    bool swapRedAndBlue = false;

    // Depth is negative in front of the camera, and so is limitScale, which makes the limit
    // positive and larger with distance.
    float Limit(float depth) const { return depth * limitScale + limitOffset; }
};

template <class Visitor> void UVAnimation::Transfer(Visitor& transfer)
{
    transfer.Transfer(xTile, "x Tile", MetaFlags::Simple);
    transfer.Transfer(yTile, "y Tile", MetaFlags::Simple);
    transfer.Transfer(cycles, "cycles", MetaFlags::Simple);
}

template <class Visitor> void ParticleRenderer::Transfer(Visitor& transfer)
{
    // Reading the first version sets just xTile; yTile and cycles keep the values they had.
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", MetaFlags::Simple);
    transfer.Transfer(m_LengthScale, "m_LengthScale", MetaFlags::Simple);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_HeightCurve, "m_HeightCurve", MetaFlags::Hidden);
    transfer.Transfer(m_WidthCurve, "m_WidthCurve", MetaFlags::Hidden);
    transfer.Transfer(m_RotationCurve, "m_RotationCurve", MetaFlags::Hidden);
    // The first version had only a row of frames.
    if (transfer.IsCurrentVersion())
        transfer.Transfer(m_UVAnimation, "UV Animation");
    else
        transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
}

VORNA_REGISTER_CLASS(ParticleRenderer);

ParticleRenderer::ParticleRenderer(ObjectCreation creation) : Renderer(creation)
{
    // Hidden until UpdateRenderer finds particles.
    SetVisible(false);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = 0;
    m_LengthScale = 2;
    m_VelocityScale = 0;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = {};
    m_CameraVelocityScale = 0;
}

void ParticleRenderer::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // m_Frames is not transferred, so it is rebuilt from the loaded tile counts.
    GenerateUVAnimationFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a comparison because it also turns NaN into 0, which std::max with the value
    // first would let through.
    m_MaxParticleSize = m_MaxParticleSize > 0 ? m_MaxParticleSize : 0;
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_UVAnimation.cycles = m_UVAnimation.cycles > 0 ? m_UVAnimation.cycles : 0;
}

void ParticleRenderer::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    GenerateUVAnimationFrames();
}

void ParticleRenderer::GenerateUVAnimationFrames()
{
    UVAnimation& sheet = m_UVAnimation;
    // The tile counts divide below, so they are raised to at least 1 here too and do not depend on
    // an earlier CheckConsistency.
    sheet.xTile = std::max(sheet.xTile, 1);
    sheet.yTile = std::max(sheet.yTile, 1);
    m_Frames.clear();
    // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
    const int64_t count = int64_t{sheet.xTile} * sheet.yTile;
    if (count > kMaxAnimationFrames) {
        LogError(
            FormatString("A particle sheet of %d by %d frames has more than %lld; the whole texture is used instead",
                         sheet.xTile, sheet.yTile, static_cast<long long>(kMaxAnimationFrames)),
            this);
        // m_Frames is already empty, and WriteQuads then uses the whole texture. A sheet of one
        // frame takes the same way.
        return;
    }
    if (count == 1)
        return;
    const float width = 1.0f / static_cast<float>(sheet.xTile);
    const float height = 1.0f / static_cast<float>(sheet.yTile);
    m_Frames.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto column = static_cast<float>(i % sheet.xTile);
        const auto row = static_cast<float>(i / sheet.xTile);
        // Frames run left to right from the top row, while v grows upwards. On a sheet of 4 by 2,
        // frame 5 is column 1 of row 1 and gets x 0.25, y 0, width 0.25 and height 0.5.
        m_Frames[i] = {width * column, (1 - height) - height * row, width, height};
    }
}

void ParticleRenderer::SetWidthCurve(const AnimationCurve<float>& curve)
{
    m_WidthCurve = curve;
    SetDirty();
}

void ParticleRenderer::SetHeightCurve(const AnimationCurve<float>& curve)
{
    m_HeightCurve = curve;
    SetDirty();
}

void ParticleRenderer::SetRotationCurve(const AnimationCurve<float>& curve)
{
    m_RotationCurve = curve;
    SetDirty();
}

ParticleRenderMode ParticleRenderer::GetRenderMode() const
{
    // The mode is kept as a plain number that may hold anything; outside 0 to 5 it draws as a
    // billboard without being changed.
    const bool isKnown = m_StretchParticles >= 0 && m_StretchParticles <= 5;
    return isKnown ? static_cast<ParticleRenderMode>(m_StretchParticles) : ParticleRenderMode::Billboard;
}

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    return QueryComponent<ParticleEmitter>();
}

// Runs when an update was asked for, which the emitter does at the end of each of its frames.
// Without an emitter the request is withdrawn.
void ParticleRenderer::UpdateRenderer()
{
    if (const ParticleEmitter* emitter = GetEmitter()) {
        const bool hasParticles = emitter->GetParticleCount() > 0;
        SetVisible(hasParticles);
        if (hasParticles)
            BoundsChanged();
    } else {
        SetNeedsUpdate(false);
    }
    Super::UpdateRenderer();
}

// The emitter's box covers positions only. This adds the tails of backward streaks and then half
// the largest particle size on every side. The result is in the space of the positions, which the
// two callers convert.
MinMaxAABB ParticleRenderer::GetPaddedBounds(const ParticleEmitter& emitter) const
{
    const ParticleSystemInfo& info = emitter.GetInfo();
    MinMaxAABB box = info.bounds;
    if (GetRenderMode() == ParticleRenderMode::BackwardStretch) {
        const ParticleArrays& arrays = emitter.GetArrays();
        for (size_t i = 0; i < arrays.size(); ++i) {
            const ParticleData& particle = arrays.particles[i];
            const float speedSquared = SqrMagnitude(particle.velocity);
            if (speedSquared > kRestingSpeedSquared) {
                // Divides by the speed, so that times the velocity the tail is m_LengthScale *
                // size + m_VelocityScale * speed long. Resting particles are skipped, which also
                // avoids a division by zero.
                const float k = (1 / std::sqrt(speedSquared)) * m_LengthScale * particle.size + m_VelocityScale;
                box.Encapsulate(arrays.positions[i] - particle.velocity * k);
            }
        }
    }
    const float pad = info.maxParticleSize * 0.5f;
    box.m_Min -= Vector3f(pad, pad, pad);
    box.m_Max += Vector3f(pad, pad, pad);
    return box;
}

AABB ParticleRenderer::GetWorldAABB()
{
    const ParticleEmitter* emitter = GetEmitter();
    if (!emitter)
        return {};
    const AABB box = AABB::FromMinMax(GetPaddedBounds(*emitter));
    const Transform* transform = GetTransform();
    if (emitter->GetInfo().useWorldSpace || !transform)
        return box;
    // Positions in the emitter's space carry no scale, so only rotation and position are applied.
    return TransformAABBByRotation(box, transform->GetRotation(), transform->GetPosition());
}

AABB ParticleRenderer::GetLocalAABB()
{
    const ParticleEmitter* emitter = GetEmitter();
    if (!emitter)
        return {};
    const AABB box = AABB::FromMinMax(GetPaddedBounds(*emitter));
    const Transform* transform = GetTransform();
    // The reverse of GetWorldAABB: here it is the world-space system that needs converting.
    if (!emitter->GetInfo().useWorldSpace || !transform)
        return box;
    return InverseTransformAABB(box, transform->GetRotation(), transform->GetPosition());
}

void ParticleRenderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    // The bounds are held back from the base class and filled in from the particles, since they
    // depend on the emitter and not just on the transform.
    Super::UpdateTransformInfo(slot, parts & ~TransformInfo::Bounds);
    if (HasAny(parts, TransformInfo::Bounds))
        slot.localAABB = GetLocalAABB();
}

void ParticleRenderer::Render(int32_t /*materialIndex*/)
{
    VORNA_PROFILE("ParticleRenderer.Render", Particles);
    ParticleEmitter* emitter = GetEmitter();
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (!emitter || emitter->GetParticleCount() == 0 || !camera)
        return;
    const ParticleSystemInfo& info = emitter->GetInfo();
    const Transform* transform = GetTransform();

    Frame frame;
    frame.mode = GetRenderMode();
    if (frame.mode == ParticleRenderMode::HorizontalBillboard) {
        // Both axes lie in the ground plane, so the quad is flat whatever the camera does.
        frame.axisX = {1, 0, 0};
        frame.axisY = {0, 0, 1};
    } else if (frame.mode == ParticleRenderMode::VerticalBillboard) {
        const Transform* cameraTransform = camera->QueryComponent<Transform>();
        const Vector3f forward =
            cameraTransform ? RotateVectorByQuat(cameraTransform->GetRotation(), {0, 0, 1}) : Vector3f(0, 0, 1);
        // The camera's forward direction without its height, turned a quarter about the vertical:
        // forward (0, 0, 1) gives (1, 0, 0). NormalizeSafe covers a camera looking straight up or
        // down, where nothing is left to normalise.
        frame.axisX = NormalizeSafe({forward.z, 0, -forward.x});
        frame.axisY = {0, 1, 0};
    }
    frame.view = camera->GetWorldToCameraMatrix();
    frame.cameraVelocity = camera->GetVelocity();
    // Takes the particles from the emitter's space to the camera in one matrix. The camera's
    // velocity goes the other way, because WriteQuads subtracts it from velocities in the
    // emitter's space.
    if (!info.useWorldSpace && transform) {
        frame.view = frame.view * transform->GetLocalToWorldMatrixNoScale();
        frame.cameraVelocity = transform->InverseTransformDirection(frame.cameraVelocity);
    }
    const float farWidth = camera->GetFarPlaneWorldWidth();
    // The limit is a share of the view's width. In perspective that width grows with depth: a far
    // width of 100 at a far distance of 1000 and a share of 0.25 give a scale of -0.025, so at
    // depth -10, where the view is 1 wide, a particle may be 0.25 wide. In an orthographic view it
    // is the same at all depths.
    if (camera->IsOrthographic())
        frame.limitOffset = farWidth * m_MaxParticleSize;
    else
        frame.limitScale = -farWidth * m_MaxParticleSize / camera->GetFar();

    // Needs the finished view matrix, and must come before WriteQuads, which writes in array
    // order.
    if (frame.mode == ParticleRenderMode::SortedBillboard)
        SortBackToFront(*emitter, frame.view);

    const auto frameCount = static_cast<float>(m_Frames.size());
    const float cycles = m_UVAnimation.cycles;
    // Frames shown over the longest life, repeats included: 8 frames with 2 cycles make 16.
    frame.totalFrames = static_cast<uint32_t>(TruncateToInt(frameCount * cycles));
    // For 8 frames, 2 cycles and 3 seconds this is 8 / 1539. A newborn particle of 3073 ticks
    // gives about 15.97 and so stays below the 16 frames in total.
    frame.framesPerTick = frameCount / (info.maxEnergy / cycles * 1026.0f);
    frame.maxEnergy = info.maxEnergy;
    frame.hasCurves = HasCurve(m_WidthCurve) || HasCurve(m_HeightCurve) || HasCurve(m_RotationCurve);
    frame.swapRedAndBlue = GetGraphicsCaps().needsToSwizzleVertexColors;

    DynamicVBO& buffer = GetGfxDevice().GetDynamicVBO();
    const int32_t vertexCount = emitter->GetParticleCount() * kVerticesPerParticle;
    const std::optional<ChunkMemory> chunk =
        buffer.GetChunk(ParticleVertex::kChannels, vertexCount, 0, ChunkPrimitive::Quads);
    // No chunk means that this draw is skipped; nothing has been written or needs releasing.
    if (!chunk)
        return;
    WriteQuads(*emitter, frame, chunk->vertices);
    buffer.ReleaseChunk(vertexCount, 0);

    // The corners are already in camera space, so the world matrix must add nothing.
    GetGfxDevice().LoadIdentityWorld();
    VORNA_PROFILE("Mesh.SubmitVBO", Render);
    DrawChunkWithCurrentPass();
}

// Reorders the emitter's own arrays, positions and records together, so the order lasts beyond
// this draw and indices held from before it no longer fit.
void ParticleRenderer::SortBackToFront(ParticleEmitter& emitter, const Matrix4x4f& view) const
{
    ParticleArrays& arrays = emitter.EditArrays();
    const size_t count = arrays.size();
    SortScratch& scratch = gSortScratch;
    if (scratch.depths.size() < count) {
        scratch.depths.resize(count);
        scratch.order.resize(count);
        scratch.merged.resize(count);
        scratch.positions.resize(count);
        scratch.particles.resize(count);
    }
    const float* m = view.elements;
    for (size_t i = 0; i < count; ++i) {
        const Vector3f& p = arrays.positions[i];
        // The z row of the matrix without its translation, which is equal for all particles and
        // cannot change their order. Smaller values are farther away and are drawn first.
        scratch.depths[i] = m[2] * p.x + m[6] * p.y + m[10] * p.z;
    }
    // A stable sort keeps particles of equal depth in their order; a NaN depth counts as the farthest.
    std::span order = std::span(scratch.order).first(count);
    // Indices are sorted instead of particles, so each record moves just once, at the end.
    std::iota(order.begin(), order.end(), 0u);
    const float* depths = scratch.depths.data();
    order = StableSortByDepth(order, std::span(scratch.merged).first(count), [depths](uint32_t a, uint32_t b) {
        // Plain `<` is false both ways for NaN, which would make it equal to everything and break
        // the ordering. Here NaN comes before any number, and two NaNs are equal.
        return !std::isnan(depths[b]) && (std::isnan(depths[a]) || depths[a] < depths[b]);
    });
    // Gathered into the scratch first, since writing in place would overwrite particles not yet
    // read.
    for (size_t i = 0; i < count; ++i) {
        scratch.positions[i] = arrays.positions[order[i]];
        scratch.particles[i] = arrays.particles[order[i]];
    }
    // Copies `count` elements, not the whole scratch, which may be longer.
    std::copy_n(scratch.positions.begin(), count, arrays.positions.begin());
    std::copy_n(scratch.particles.begin(), count, arrays.particles.begin());
}

// Writes four vertices per particle in array order, so `vertices` must hold 144 bytes for each.
// The mode picks one of four ways to place the corners; frame, colour and copying are common to
// all.
void ParticleRenderer::WriteQuads(const ParticleEmitter& emitter, const Frame& frame,
                                  std::span<std::byte> vertices) const
{
    const ParticleArrays& arrays = emitter.GetArrays();
    const Matrix4x4f& view = frame.view;
    const size_t frameCount = m_Frames.size();
    const bool isStretched =
        frame.mode == ParticleRenderMode::ForwardStretch || frame.mode == ParticleRenderMode::BackwardStretch;
    const bool isFixedAxes =
        frame.mode == ParticleRenderMode::HorizontalBillboard || frame.mode == ParticleRenderMode::VerticalBillboard;

    for (size_t i = 0; i < arrays.size(); ++i) {
        const Vector3f& position = arrays.positions[i];
        const ParticleData& particle = arrays.particles[i];
        Vector3f corners[4];

        if (isStretched) {
            // A share of the camera's own velocity is taken off, so streaks can also show the
            // camera's movement.
            const Vector3f relative = particle.velocity - frame.cameraVelocity * m_CameraVelocityScale;
            const float speedSquared = SqrMagnitude(relative);
            // For a speed of 2, a size of 0.5, a length scale of 2 and a velocity scale of 0.1, k
            // is 0.6 and the stretch 1.2 long: 1 from the size and 0.2 from the speed. At rest k
            // is 0, and head and tail coincide.
            const float k = speedSquared <= kRestingSpeedSquared
                                ? 0
                                : InvSqrtOrZero(speedSquared) * (m_LengthScale * particle.size) + m_VelocityScale;
            const Vector3f stretch = relative * k;
            const Vector3f head = view.MultiplyPoint3(position);
            Vector2f side;
            Vector3f tail;
            if (frame.mode == ParticleRenderMode::ForwardStretch) {
                tail = view.MultiplyPoint3(position + stretch);
                Vector2f along(tail.x - head.x, tail.y - head.y);
                float lengthSquared = along.x * along.x + along.y * along.y;
                // A streak seen end on has almost no direction on the screen. The x axis stands in
                // for it, so the side keeps a defined direction.
                if (lengthSquared < kRestingSpeedSquared) {
                    along = {1, 0};
                    lengthSquared = 1;
                }
                const float size = std::min(particle.size, frame.Limit(tail.z));
                // The screen direction turned by a quarter, scaled to half the particle's size,
                // since it is applied to both sides.
                side = Vector2f(-along.y, along.x) * (InvSqrtOrZero(lengthSquared) * size * 0.5f);
            } else {
                tail = view.MultiplyPoint3(position - stretch);
                const float size = std::min(particle.size, frame.Limit(tail.z));
                // Uses the full camera-space direction instead of its projection. If that gives
                // zero, the quad has no width.
                side = SideBetween(head, head - tail) * (size * 0.5f);
            }
            // The corners go round the quad, head to tail and back, so the texture's u runs from
            // head to tail.
            corners[0] = {head.x + side.x, head.y + side.y, head.z};
            corners[1] = {tail.x + side.x, tail.y + side.y, tail.z};
            corners[2] = {tail.x - side.x, tail.y - side.y, tail.z};
            corners[3] = {head.x - side.x, head.y - side.y, head.z};
        } else if (isFixedAxes) {
            // Curves do not shape the quads that lie in a fixed plane.
            const float depth = view.MultiplyPoint3(position).z;
            const float h = std::min(particle.size, frame.Limit(depth)) * 0.5f;
            const Vector3f x = frame.axisX * h, y = frame.axisY * h;
            // Each corner goes through the view matrix, because this quad does not face the camera
            // and its corners differ in depth.
            corners[0] = view.MultiplyPoint3(position - x + y);
            corners[1] = view.MultiplyPoint3(position + x + y);
            corners[2] = view.MultiplyPoint3(position + x - y);
            corners[3] = view.MultiplyPoint3(position - x - y);
        } else if (frame.hasCurves) {
            const Vector3f q = view.MultiplyPoint3(position);
            // Runs towards 1 at death, measured against the longest life: with a maximum of 3
            // seconds, a particle born with 1 second starts at about 0.67. The extra tick at birth
            // can put it slightly below 0.
            const float age = 1 - (static_cast<float>(particle.energy) * kSecondsPerTick) / frame.maxEnergy;
            // The curve is in degrees. A positive angle turns the quad clockwise on the screen: at
            // 90 degrees `right` points down.
            const float angle = HasCurve(m_RotationCurve) ? m_RotationCurve.Evaluate(age) / 360 * 2 * 3.1415927f : 0;
            const float widthFactor = HasCurve(m_WidthCurve) ? m_WidthCurve.Evaluate(age) : 1;
            // Without a height curve the width curve serves for both, so the quad stays square.
            const float heightFactor = HasCurve(m_HeightCurve) ? m_HeightCurve.Evaluate(age) : widthFactor;
            const float limit = frame.Limit(q.z);
            // The limit applies after the curve, so growth by a curve cannot exceed it.
            const float w = std::min(particle.size * widthFactor, limit) * 0.5f;
            const float h = std::min(particle.size * heightFactor, limit) * 0.5f;
            const float c = std::cos(angle), s = std::sin(angle);
            const Vector2f right(c * w, -s * w), up(s * h, c * h);
            corners[0] = {q.x - right.x + up.x, q.y - right.y + up.y, q.z};
            corners[1] = {q.x + right.x + up.x, q.y + right.y + up.y, q.z};
            corners[2] = {q.x + right.x - up.x, q.y + right.y - up.y, q.z};
            corners[3] = {q.x - right.x - up.x, q.y - right.y - up.y, q.z};
        } else {
            const Vector3f q = view.MultiplyPoint3(position);
            // The quad is parallel to the camera plane, so one transformed point and half the size
            // are enough.
            const float h = std::min(particle.size, frame.Limit(q.z)) * 0.5f;
            corners[0] = {q.x - h, q.y + h, q.z};
            corners[1] = {q.x + h, q.y + h, q.z};
            corners[2] = {q.x + h, q.y - h, q.z};
            corners[3] = {q.x - h, q.y - h, q.z};
        }

        Rectf uv{0, 0, 1, 1};
        if (frameCount >= 1) {
            // Energy counts down, so k falls from near totalFrames to 0 over a life.
            const int32_t k = TruncateToInt(static_cast<float>(particle.energy) * frame.framesPerTick);
            // Subtracting turns the countdown into a forward sequence. With 8 frames, 2 cycles and
            // 3 seconds, 3073 ticks give k 15 and frame 0, 1536 ticks give k 7 and frame 0 of the
            // second cycle, and the last tick gives frame 7. The arithmetic is unsigned, so the
            // remainder is a valid index for any k.
            uv = m_Frames[(frame.totalFrames - static_cast<uint32_t>(k) - 1) % frameCount];
        }
        ColorRGBA32 color = particle.color;
        // Swaps in the local copy; the emitter's colour must stay as it is for the next draw.
        if (frame.swapRedAndBlue)
            std::swap(color.r, color.b);

        // Top left, top right, bottom right, bottom left, matching the order of the corners above.
        const Vector2f uvs[4] = {
            {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}, {uv.x, uv.y}};
        for (int32_t corner = 0; corner < 4; ++corner) {
            const ParticleVertex vertex{corners[corner], {0, 0, 1}, color, uvs[corner]};
            // The chunk is raw bytes, so vertices are copied in, not assigned. Corner 1 of
            // particle 2 is vertex 9 and starts at byte 324.
            std::memcpy(&vertices[(i * 4 + corner) * sizeof(ParticleVertex)], &vertex, sizeof vertex);
        }
    }
}

} // namespace Vorna
