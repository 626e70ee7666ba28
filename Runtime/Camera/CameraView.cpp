/*
 * Derives the camera's matrices from its transform and lens, and converts points between world,
 * viewport and screen. View, projection and their product are cached in m_Settings: changes mark
 * them dirty and the getters rebuild them on the next read, so a change of input must reach
 * InvalidateView or InvalidateProjection. The conversions pass through screen space, where z is a
 * distance along the view direction rather than a clip depth.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"

// A camera's matrices and rectangles, and the ways between its spaces.

namespace Vorna {

namespace {

constexpr float kSmallestViewport = 0.00001f;
constexpr float kNearlyZero = 0.000001f;

Matrix4x4f InvertOrZero(const Matrix4x4f& matrix)
{
    Matrix4x4f inverse{{}};
    InvertMatrix4x4(matrix, inverse);
    return inverse;
}

Rectf GetWholeRect(const RenderTexture& texture)
{
    return {0, 0, static_cast<float>(texture.GetDataWidth()), static_cast<float>(texture.GetDataHeight())};
}

Rectf RoundToPixels(const Rectf& rect)
{
    return {Roundf(rect.x), Roundf(rect.y), Roundf(rect.width), Roundf(rect.height)};
}

} // namespace

// The projection is marked before the caller writes through the reference, so the reference is for
// immediate use: a write made after the projection was next read would not reach the cache.
Camera::Lens& Camera::EditLens()
{
    InvalidateProjection();
    return EditSettings().lens;
}

void Camera::InvalidateView()
{
    m_Settings.worldToCamera.isDirty = m_Settings.worldToClip.isDirty = true;
}

void Camera::InvalidateProjection()
{
    m_Settings.projection.isDirty = m_Settings.worldToClip.isDirty = true;
}

void Camera::SetAspect(float aspect)
{
    m_Settings.lens.aspect = aspect;
    m_Settings.isAspectExplicit = true;
    InvalidateProjection();
}

void Camera::ResetAspect()
{
    // A height of zero keeps the last aspect rather than dividing by it. Half the width of a 1920
    // by 1080 window gives 960 / 1080, about 0.89.
    if (const Rectf pixels = GetPixelRect(); pixels.height != 0)
        m_Settings.lens.aspect = pixels.width / pixels.height;
    m_Settings.isAspectExplicit = false;
    InvalidateProjection();
}

void Camera::WindowSizeHasChanged()
{
    if (!m_Settings.isAspectExplicit)
        ResetAspect();
}

Matrix4x4f Camera::GetLocalToWorldMatrixNoScale() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::kIdentity;
}

Matrix4x4f Camera::GetWorldToLocalMatrixNoScale() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::kIdentity;
}

Vector3f Camera::GetPosition() const
{
    return GetLocalToWorldMatrixNoScale().GetPosition();
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    CachedMatrix& view = m_Settings.worldToCamera;
    // An explicit matrix short-circuits the test, so isDirty stays set until the matrix is reset.
    // The scale turns the transform's forward, positive z, into the negative z that the projection
    // looks along.
    if (!view.isExplicit && std::exchange(view.isDirty, false))
        view.value = Matrix4x4f().SetScale({1, 1, -1}) * GetWorldToLocalMatrixNoScale();
    return view.value;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_Settings.worldToCamera = {.value = matrix, .isExplicit = true};
    InvalidateView();
}

void Camera::ResetWorldToCameraMatrix()
{
    m_Settings.worldToCamera.isExplicit = false;
    InvalidateView();
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    CachedMatrix& projection = m_Settings.projection;
    if (!projection.isExplicit && std::exchange(projection.isDirty, false))
        projection.value = BuildProjectionMatrix(GetNear());
    return projection.value;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Settings.projection = {.value = matrix, .isExplicit = true};
    InvalidateProjection();
}

void Camera::ResetProjectionMatrix()
{
    m_Settings.projection.isExplicit = false;
    InvalidateProjection();
}

Matrix4x4f Camera::BuildProjectionMatrix(float nearClip) const
{
    const Lens& lens = m_Settings.lens;
    if (!lens.orthographic)
        return Matrix4x4f().SetPerspective(lens.fieldOfView, lens.aspect, nearClip, lens.farClip);

    const float halfHeight = lens.orthographicSize;
    // The size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5 to 5 up.
    const float halfWidth = halfHeight * lens.aspect;
    return Matrix4x4f().SetOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, lens.farClip);
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    CachedMatrix& worldToClip = m_Settings.worldToClip;
    // Both invalidations mark this flag, so a change to either factor is seen here. The view
    // stands on the right and is applied to a point first.
    if (std::exchange(worldToClip.isDirty, false))
        worldToClip.value = GetProjectionMatrix() * GetWorldToCameraMatrix();
    return worldToClip.value;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    return InvertOrZero(GetWorldToCameraMatrix());
}

Matrix4x4f Camera::GetWorldToClipInverse() const
{
    return InvertOrZero(GetWorldToClipMatrix());
}

void Camera::SetNormalizedViewportRect(Rectf rect)
{
    rect.Clamp({0, 0, 1, 1});
    EditSettings().viewport = rect;
    // Comes after the viewport is stored, because ResetAspect measures the new pixel rectangle.
    WindowSizeHasChanged();
}

Rectf Camera::GetRenderRectangle() const
{
    if (const RenderTexture* texture = GetTargetTexture())
        return GetWholeRect(*texture);
    const RenderManager* manager = FindManager<RenderManager>();
    return manager ? manager->GetWindowRect() : Rectf{};
}

Rectf Camera::GetPixelRect() const
{
    const Rectf target = GetRenderRectangle();
    const auto& [x, y, width, height] = m_Settings.viewport;
    // On an 800 by 600 target, a viewport of (0.5, 0, 0.5, 1) gives (400, 0, 400, 600).
    Rectf pixels{x * target.width, y * target.height, width * target.width, height * target.height};
    pixels.Clamp(target);
    return pixels;
}

void Camera::SetPixelRect(const Rectf& rect)
{
    const auto [x, y, width, height] = GetRenderRectangle();
    // A target without area cannot be divided by, so the viewport becomes empty and
    // IsViewportValid turns it down.
    if (width > 0 && height > 0)
        SetNormalizedViewportRect({rect.x / width, rect.y / height, rect.width / width, rect.height / height});
    else
        SetNormalizedViewportRect({});
}

Rectf Camera::GetRenderTargetViewportRect() const
{
    const RenderTexture* current = m_Settings.currentRenderTarget;
    // The normalized viewport applies to the camera's own target, so a different texture being
    // drawn into is covered whole.
    return current && current != GetTargetTexture() ? GetWholeRect(*current) : GetPixelRect();
}

bool Camera::IsViewportValid() const
{
    const Rectf& rect = m_Settings.viewport;
    if (rect.width <= kSmallestViewport || rect.height <= kSmallestViewport)
        return false;
    if (rect.x > 1 || rect.GetXMax() < 0 || rect.y > 1 || rect.GetYMax() < 0)
        return false;

    const Lens& lens = m_Settings.lens;
    // An orthographic near plane may lie at or behind the eye, but a perspective one must be in
    // front of it.
    if (lens.nearClip >= lens.farClip || (!lens.orthographic && lens.nearClip <= 0))
        return false;
    return Abs(lens.orthographic ? lens.orthographicSize : lens.fieldOfView) >= kNearlyZero;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf pixels = GetPixelRect();
    return {(point.x - pixels.x) / pixels.width, (point.y - pixels.y) / pixels.height, point.z};
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf pixels = GetPixelRect();
    return {point.x * pixels.width + pixels.x, point.y * pixels.height + pixels.y, point.z};
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point) const
{
    const std::optional<Vector3f> clip = GetWorldToClipMatrix().PerspectiveMultiplyPoint3(point);
    if (!clip)
        return {};

    const Rectf pixels = RoundToPixels(GetPixelRect());
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // A clip x of 0 in a rectangle 800 wide at 0 lands on 400. The z is measured from the camera
    // matrix's own eye, so it follows an explicit view matrix and is the distance that Unproject
    // expects back.
    return {(clip->x + 1) * pixels.width * 0.5f + pixels.x, (clip->y + 1) * pixels.height * 0.5f + pixels.y,
            Dot(-cameraToWorld.GetAxisZ(), point - cameraToWorld.GetPosition())};
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

// Undoes WorldToScreenPoint: finds a point on the line of sight through the pixel, then slides it
// to the distance in screenPoint.z. Empty when the rounded rectangle has no area, the inverse
// gives no point, or the probe is level with the eye.
std::optional<Vector3f> Camera::Unproject(const Vector3f& screenPoint) const
{
    // Any depth finds the line of sight. One near the far plane finds it more exactly.
    constexpr float kProbeDepth = 0.95f;
    const Rectf pixels = RoundToPixels(GetPixelRect());
    if (pixels.width == 0 || pixels.height == 0)
        return std::nullopt;
    const std::optional<Vector3f> probe = GetWorldToClipInverse().PerspectiveMultiplyPoint3(
        {(screenPoint.x - pixels.x) * 2 / pixels.width - 1, (screenPoint.y - pixels.y) * 2 / pixels.height - 1,
         kProbeDepth});
    if (!probe)
        return std::nullopt;

    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f eye = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const float probeDistance = Dot(forward, *probe - eye);
    if (Abs(probeDistance) < kNearlyZero)
        return std::nullopt;

    // Asked of the matrix itself, since its inverse has been rounded.
    const bool isParallel = GetWorldToClipMatrix().GetRow(3) == Vector4f{0, 0, 0, 1};
    // With the probe 50 ahead and z 10, parallel lines step back 40 along forward, while
    // perspective ones scale the offset from the eye by 0.2.
    return isParallel ? *probe - forward * (probeDistance - screenPoint.z)
                      : eye + (*probe - eye) * (screenPoint.z / probeDistance);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    return Unproject(point).value_or(Vector3f{});
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Ray Camera::ScreenPointToRay(const Vector3f& point) const
{
    const std::optional<Vector3f> start = Unproject({point.x, point.y, GetNear()});
    const std::optional<Vector3f> further = Unproject({point.x, point.y, GetNear() + 1});
    // Off the centre of a perspective view, points one unit apart in depth lie further apart than
    // that, hence the Normalize. If either point is missing, the ray starts at the camera and runs
    // along the world's z axis.
    return start && further ? Ray{*start, Normalize(*further - *start)} : Ray{GetPosition(), Vector3f::kZAxis};
}

Ray Camera::ViewportPointToRay(const Vector3f& point) const
{
    return ScreenPointToRay(ViewportToScreenPoint(point));
}

float Camera::GetFarPlaneWorldWidth() const
{
    // Measured between the two lower corners. An orthographic size of 5 with aspect 2 gives 20,
    // whatever the far distance.
    return Magnitude(ViewportToWorldPoint({1, 0, GetFar()}) - ViewportToWorldPoint({0, 0, GetFar()}));
}

} // namespace Vorna
