/*
 * Keeps the points, widths and colours of a line, and hands them to the strip builder each time a
 * camera renders it. Setters that move points mark the bounds as out of date and queue an update,
 * and UpdateRenderer then reports the change once, however many setters ran. The points are stored
 * either in world or in object space, so each box function converts only when the space asked for
 * differs from the stored one.
 */
#include "Runtime/Particles/LineRenderer.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

/// The world points of the line being drawn, shared by every line.
std::vector<Vector3f> gWorldPoints;

} // namespace

template <class Visitor> void LineRenderer::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", MetaFlags::Simple);
    transfer.Transfer(m_Parameters, "m_Parameters", MetaFlags::Simple);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

VORNA_REGISTER_CLASS(LineRenderer);

// Data that still carries the field name m_WorldSpace is matched to m_UseWorldSpace, the name that
// Transfer uses.
void LineRenderer::InitializeClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

// The widths are not touched here and keep their values.
void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions = {Vector3f::kZero, Vector3f(0, 0, 1)};
    m_Parameters.m_StartColor = m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // Visibility is not among the transferred fields, so it is worked out again from the number of
    // points.
    SetVisible(m_Positions.size() > 1);
    if (!HasAny(mode, LoadMode::FromDisk))
        m_IsBoundsDirty = true;
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (std::exchange(m_IsBoundsDirty, false))
        BoundsChanged();
}

void LineRenderer::MarkChanged()
{
    SetDirty();
    m_IsBoundsDirty = true;
    SetNeedsUpdate(true);
}

// Growing keeps the existing points and puts the new ones at zero: going from 2 to 4 adds two
// points at the origin. Shrinking drops points from the end.
void LineRenderer::SetVertexCount(int32_t count)
{
    m_Positions.resize(static_cast<size_t>(std::max(count, 0)), Vector3f::kZero);
    SetVisible(count > 1);
    MarkChanged();
}

bool LineRenderer::SetPosition(int32_t index, const Vector3f& position)
{
    MarkChanged();
    if (index < 0 || static_cast<size_t>(index) >= m_Positions.size()) {
        LogError("LineRenderer.SetPosition index out of bounds!", this);
        return false;
    }
    m_Positions[index] = position;
    return true;
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    MarkChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    SetDirty();
    m_IsBoundsDirty = true;
}

// Colours have no part in the bounds, so no update is queued.
void LineRenderer::SetColors(const ColorRGBA& start, const ColorRGBA& end)
{
    m_Parameters.m_StartColor = ColorRGBA32(start);
    m_Parameters.m_EndColor = ColorRGBA32(end);
    SetDirty();
}

void LineRenderer::Render(int32_t /*materialIndex*/)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    const size_t count = m_Positions.size();
    // The strip builder divides by the number of points less one, so a shorter line must not reach
    // it.
    if (count < 2 || !camera)
        return;
    const Transform* transform = GetTransform();
    // The buffer keeps its capacity between draws, which spares an allocation per line. Its
    // contents hold only until the next line renders.
    gWorldPoints.resize(count);
    for (size_t i = 0; i < count; ++i)
        gWorldPoints[i] = m_UseWorldSpace || !transform ? m_Positions[i] : transform->TransformPoint(m_Positions[i]);

    MinMaxAABB scratchBounds;
    // Works on a copy, so the stored parameters never point at the local box below.
    LineParameters parameters = m_Parameters;
    parameters.gradient = nullptr;
    parameters.bounds = &scratchBounds;
    DrawCameraFacingStrip(parameters, gWorldPoints, camera->GetWorldToCameraMatrix());
}

// A null transform takes the points as they are stored.
MinMaxAABB LineRenderer::GetPointBounds(const Matrix4x4f* transform) const
{
    MinMaxAABB box;
    for (const Vector3f& position : m_Positions)
        box.Encapsulate(transform ? transform->MultiplyPoint3(position) : position);
    return box;
}

AABB LineRenderer::GetWorldAABB()
{
    const Transform* transform = GetTransform();
    if (m_UseWorldSpace || !transform)
        return AABB::FromMinMax(GetPointBounds(nullptr));
    const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
    return AABB::FromMinMax(GetPointBounds(&toWorld));
}

// The mirror image of GetWorldAABB: here it is the world-space points that need converting.
AABB LineRenderer::GetLocalAABB()
{
    const Transform* transform = GetTransform();
    if (!m_UseWorldSpace || !transform)
        return AABB::FromMinMax(GetPointBounds(nullptr));
    const Matrix4x4f toLocal = transform->GetWorldToLocalMatrix();
    return AABB::FromMinMax(GetPointBounds(&toLocal));
}

void LineRenderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    // The scene's matrix has no scale, so the bounds are given in that space: from the world box.
    Super::UpdateTransformInfo(slot, parts & ~TransformInfo::Bounds);
    if (!HasAny(parts, TransformInfo::Bounds))
        return;
    const Transform* transform = GetTransform();
    // Undoes rotation and position but leaves the scale in the box. An unrotated object at (10, 0,
    // 0) with scale 2 and local points (0, 0, 0) and (0, 0, 1) has a world box from (10, 0, 0) to
    // (10, 0, 2). The slot gets (0, 0, 0) to (0, 0, 2), while GetLocalAABB ends at (0, 0, 1).
    slot.localAABB = transform
                         ? InverseTransformAABB(GetWorldAABB(), transform->GetRotation(), transform->GetPosition())
                         : GetWorldAABB();
}

} // namespace Vorna
