/*
 * Turns an object's movement into an ageing ribbon. Each update drops expired points from a ring,
 * may record the current position, and decides visibility and self-destruction from the point
 * count; drawing copies the ring into a shared scratch list and builds a strip from it. Points and
 * bounds are in world space. An update only widens the bounds, while a successful draw replaces
 * them with those of the strip.
 */
#include "Runtime/Particles/TrailRenderer.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {
namespace {

/// The points of the trail being drawn, newest first, shared by every trail.
std::vector<Vector3f> gTrailPoints;

// Holds a reference, so reading through this wrapper fills the renderer's own keys. `kNames` must
// have a name for every key.
struct GradientKeys {
    ColorGradient& keys;

    static constexpr const char* kTypeName = "Gradient";
    template <class Visitor> void Transfer(Visitor& transfer)
    {
        static constexpr const char* kNames[] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (size_t i = 0; i < keys.size(); ++i)
            transfer.Transfer(keys[i], kNames[i]);
    }
};

} // namespace

template <class Visitor> void TrailRenderer::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", MetaFlags::Simple);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", MetaFlags::Simple);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", MetaFlags::Simple);
    GradientKeys colors{m_Colors};
    transfer.Transfer(colors, "m_Colors", MetaFlags::Simple);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    // Stored as a flag; an armed trail stays armed when it is read again.
    bool autodestruct = m_Autodestruct != Autodestruct::Off;
    transfer.Transfer(autodestruct, "m_Autodestruct");
    // Reading true over Armed keeps Armed, true over Off gives On, and false gives Off whatever
    // was there.
    if constexpr (Visitor::kIsReading) {
        if (!autodestruct)
            m_Autodestruct = Autodestruct::Off;
        else if (m_Autodestruct == Autodestruct::Off)
            m_Autodestruct = Autodestruct::On;
    }
}

VORNA_REGISTER_CLASS(TrailRenderer);

void TrailRenderer::InitializeClass()
{
    RegisterMessageCallback<&TrailRenderer::OnTransformChanged>(MessageID::OnTransformChanged);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5;
    m_MinVertexDistance = 0.1f;
    m_Colors.fill(ColorRGBA32(255, 255, 255, 255));
    m_Colors.back().a = 0;
    m_HasMoved = true;
    m_Count = 0;
}

void TrailRenderer::SetAutodestruct(bool on)
{
    m_Autodestruct = on ? Autodestruct::On : Autodestruct::Off;
    SetDirty();
}

// Steps `m_Newest` back one slot, wrapping, so that ages count forward from it. When a ring of 16
// is full, its points move to slots 1 to 16 of a ring of 32 and the new one lands in slot 0.
// Growing first also keeps the modulo from dividing by zero.
void TrailRenderer::AddNewest(const Point& point)
{
    if (m_Count == m_Points.size()) {
        // Unroll the ring into a larger one, newest first.
        std::vector<Point> grown(std::max<size_t>(16, m_Points.size() * 2));
        for (size_t age = 0; age < m_Count; ++age)
            grown[age + 1] = GetPoint(age);
        m_Points = std::move(grown);
        m_Newest = 1;
    }
    m_Newest = (m_Newest + m_Points.size() - 1) % m_Points.size();
    m_Points[m_Newest] = point;
    ++m_Count;
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    const auto now = static_cast<float>(GetTimeManager().GetCurTime());
    // The oldest point expires first, so the loop can stop at one still young enough. With
    // `m_Time` 5, a point recorded at 2 goes in the first update after 7.
    while (m_Count > 0 && GetPoint(m_Count - 1).time + m_Time < now)
        DropOldest();

    const Transform* transform = GetTransform();
    if (m_HasMoved && transform) {
        const Vector3f position = transform->GetPosition();
        // Measured from the last stored point, not the last frame, so slow movement adds up: at
        // 0.1, straight steps of 0.06 store every second position.
        if (m_Count == 0 || SqrMagnitude(GetPoint(0).position - position) > m_MinVertexDistance * m_MinVertexDistance)
            AddNewest({position, now});
        m_WorldBounds.Encapsulate(GetPoint(0).position);
    }
    BoundsChanged();

    // Three points show the trail and arm self-destruction; two or fewer hide it. A trail that
    // never reached three is not armed, so a fresh object is not destroyed.
    if (m_Count > 2) {
        SetVisible(true);
        if (m_Autodestruct != Autodestruct::Off)
            m_Autodestruct = Autodestruct::Armed;
    } else {
        if (m_Autodestruct == Autodestruct::Armed && IsWorldPlaying())
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        SetVisible(false);
    }
    SetNeedsUpdate(true);
    m_HasMoved = false;
}

void TrailRenderer::Render(int32_t /*materialIndex*/)
{
    VORNA_PROFILE("TrailRenderer.Render", Render);
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    const Transform* transform = GetTransform();
    if (m_Count < 2 || !camera || !transform)
        return;
    gTrailPoints.resize(m_Count);
    for (size_t age = 0; age < m_Count; ++age)
        gTrailPoints[age] = GetPoint(age).position;
    // Changes only the copy, so the ribbon reaches the object even when it is still too near the
    // last stored point to record a new one.
    gTrailPoints[0] = transform->GetPosition();

    MinMaxAABB bounds;
    LineParameters parameters = m_Parameters;
    parameters.gradient = &m_Colors;
    parameters.bounds = &bounds;
    if (!DrawCameraFacingStrip(parameters, gTrailPoints, camera->GetWorldToCameraMatrix()))
        return;
    m_WorldBounds = AABB::FromMinMax(bounds);
    const float width = std::max(m_Parameters.startWidth, m_Parameters.endWidth);
    m_WorldBounds.m_Extent += Vector3f(width, width, width);
}

AABB TrailRenderer::GetLocalAABB()
{
    const Transform* transform = GetTransform();
    return transform ? InverseTransformAABB(m_WorldBounds, transform->GetRotation(), transform->GetPosition())
                     : m_WorldBounds;
}

void TrailRenderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    // The bounds are withheld from the base class and filled in here, because they come from
    // world-space points and take no scale.
    Super::UpdateTransformInfo(slot, parts & ~TransformInfo::Bounds);
    if (HasAny(parts, TransformInfo::Bounds))
        slot.localAABB = GetLocalAABB();
}

} // namespace Vorna
