/*
 * Publishes the engine's math to C#. DeclareRecords pairs the managed fields of each value type
 * with the native ones, and BindMath then binds static functions on the vector, quaternion,
 * matrix, bounds and Mathf types. The small functions in between adapt native calls to what
 * scripts expect: they clamp factors, convert degrees, normalize input, replace optional results
 * with plain values and give overloaded functions a single address. None of them keeps any state.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Keyframe.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/Log.h"

// Only what must agree with the engine to the last bit is native. The rest of these types is written in C#.

namespace Vorna {
namespace {

// Clamping keeps the result between the two ends: t = 1.5 gives the same as t = 1, and t = -1 the
// same as t = 0. Used for both vectors and quaternions.
template <class T> T SlerpClamped(const T& from, const T& to, float t)
{
    return Slerp(from, to, Clamp01(t));
}

// Has the same limits on t as SlerpClamped.
Quaternionf LerpClamped(const Quaternionf& from, const Quaternionf& to, float t)
{
    return Lerp(from, to, Clamp01(t));
}

// Changes both vectors in place. OrthoNormalize is called with two or three vectors, and a wrapper
// for each count gives the binding one definite function to point at.
void OrthoNormalize2(Vector3f& a, Vector3f& b)
{
    OrthoNormalize(a, b);
}

void OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c)
{
    OrthoNormalize(a, b, c);
}

// Takes degrees and swaps the arguments for the native call, so 180 arrives as about 3.14159. The
// script's AxisAngle binds the native function directly and thus takes radians with the axis
// first.
Quaternionf AngleAxis(float degrees, const Vector3f& axis)
{
    return AxisAngleToQuaternionSafe(axis, DegreesToRadians(degrees));
}

// Never raises: when no rotation can be built from the vectors, it logs a message and returns the
// identity.
Quaternionf LookRotation(const Vector3f& forward, const Vector3f& up)
{
    const std::optional<Quaternionf> rotation = LookRotationSafe(forward, up);
    if (!rotation)
        LogInfo("Look rotation viewing vector is zero");
    return rotation.value_or(Quaternionf::kIdentity);
}

// Scripts can fill a quaternion with any four numbers, so it is normalized before the conversion,
// which is meant for rotations of unit length. ToAxisAngle does the same.
Vector3f ToEuler(const Quaternionf& rotation)
{
    return QuaternionToEuler(NormalizeSafe(rotation));
}

// Both outputs come from one conversion, so the axis and the angle belong together.
void ToAxisAngle(const Quaternionf& rotation, Vector3f& axis, float& angle)
{
    const AxisAngle result = QuaternionToAxisAngle(NormalizeSafe(rotation));
    axis = result.axis;
    angle = result.angle;
}

/// A singular matrix comes back as it is.
Matrix4x4f Inverse(Matrix4x4f m)
{
    // The same matrix is input and output. Since m was passed by value, this overwrites only the
    // local copy and the caller's matrix stays intact.
    InvertMatrix4x4(m, m);
    return m;
}

Matrix4x4f TRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // The setter works on a temporary, and the return by value copies the result out before that
    // temporary ends. Ortho and Perspective do likewise.
    return Matrix4x4f().SetTRS(position, rotation, scale);
}

Matrix4x4f Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return Matrix4x4f().SetOrtho(left, right, bottom, top, zNear, zFar);
}

Matrix4x4f Perspective(float fov, float aspect, float zNear, float zFar)
{
    return Matrix4x4f().SetPerspective(fov, aspect, zNear, zFar);
}

// Always writes distance, with 0 on a miss. A distance of 0 is therefore no proof of a hit;
// callers must look at the returned bool.
bool IntersectRay(const Ray& ray, const AABB& bounds, float& distance)
{
    const std::optional<RayInterval> hit = IntersectRayAABB(ray, bounds);
    distance = hit ? hit->tMin : 0;
    return hit.has_value();
}

// Each pair gives a managed field name and the native member behind it. The names may differ, as
// with inTangent and inSlope, so renaming a managed field means changing its string here.
void DeclareRecords(ScriptApi& api)
{
    using Key = Keyframe<float>;
    api.Record<Vector2f>("Vector2").Fields({{"x", &Vector2f::x}, {"y", &Vector2f::y}});
    api.Record<Vector3f>("Vector3").Fields({{"x", &Vector3f::x}, {"y", &Vector3f::y}, {"z", &Vector3f::z}});
    api.Record<Vector4f>("Vector4").Fields(
        {{"x", &Vector4f::x}, {"y", &Vector4f::y}, {"z", &Vector4f::z}, {"w", &Vector4f::w}});
    api.Record<Quaternionf>("Quaternion")
        .Fields({{"x", &Quaternionf::x}, {"y", &Quaternionf::y}, {"z", &Quaternionf::z}, {"w", &Quaternionf::w}});
    // The managed name m00 is paired with the whole native elements array, not with a single
    // number.
    api.Record<Matrix4x4f>("Matrix4x4").Fields({{"m00", &Matrix4x4f::elements}});
    api.Record<ColorRGBA>("Color").Fields(
        {{"r", &ColorRGBA::r}, {"g", &ColorRGBA::g}, {"b", &ColorRGBA::b}, {"a", &ColorRGBA::a}});
    api.Record<Rectf>("Rect").Fields(
        {{"x", &Rectf::x}, {"y", &Rectf::y}, {"width", &Rectf::width}, {"height", &Rectf::height}});
    api.Record<AABB>("Bounds").Fields({{"center", &AABB::m_Center}, {"extents", &AABB::m_Extent}});
    api.Record<Ray>("Ray").Fields({{"origin", &Ray::origin}, {"m_Direction", &Ray::direction}});
    api.Record<Plane>("Plane").Fields({{"normal", &Plane::normal}, {"distance", &Plane::distance}});
    api.Record<Key>("Keyframe")
        .Fields({{"time", &Key::time},
                 {"value", &Key::value},
                 {"inTangent", &Key::inSlope},
                 {"outTangent", &Key::outSlope}});
}

void BindMath(ScriptApi& api)
{
    // Declares the value types before the classes whose functions take and return them.
    DeclareRecords(api);

    api.Class("struct Vector3")
        .Members({
            StaticMethod<&SlerpClamped<Vector3f>>("Slerp(from, to, t)"),
            StaticMethod<&RotateTowards>("RotateTowards(current, target, maxRadiansDelta, maxMagnitudeDelta)"),
            StaticMethod<&OrthoNormalize2>("Internal_OrthoNormalize2(normal, tangent) as OrthoNormalize"),
            StaticMethod<&OrthoNormalize3>("Internal_OrthoNormalize3(normal, tangent, binormal) as OrthoNormalize"),
        });

    // Inverse is bound to Conjugate, which equals the true inverse only for a quaternion of unit
    // length. For one of length 2 the conjugate is 4 times the inverse, so callers should pass
    // normalized rotations.
    api.Class("struct Quaternion")
        .Members({
            StaticMethod<&AngleAxis>("AngleAxis(degrees, axis)"),
            StaticMethod<&AxisAngleToQuaternionSafe>("AxisAngle(axis, radians)"),
            StaticMethod<&FromToQuaternion>("FromToRotation(fromDirection, toDirection)"),
            StaticMethod<&LookRotation>("LookRotation(forward, upwards = Vector3.up)"),
            StaticMethod<&SlerpClamped<Quaternionf>>("Slerp(from, to, t)"),
            StaticMethod<&LerpClamped>("Lerp(from, to, t)"),
            StaticMethod<&Conjugate>("Inverse(rotation)"),
            StaticMethod<&EulerToQuaternion>("Internal_FromEulerRad(euler)"),
            StaticMethod<&ToEuler>("Internal_ToEulerRad(rotation)"),
            StaticMethod<&ToAxisAngle>("Internal_ToAxisAngleRad(rotation, out axis, out angle)"),
        });

    // Inverse and Transpose take the matrix by value and return the result, so the script's own
    // matrix does not change.
    api.Class("struct Matrix4x4")
        .Members({
            StaticMethod<&Inverse>("Inverse(m)"),
            StaticMethod<&InvertMatrix4x4>("Invert(m, out result)"),
            StaticMethod<[](Matrix4x4f m) { return m.Transpose(); }>("Transpose(m)"),
            Property<[](const Matrix4x4f& m) { return m.IsIdentity(); }>("isIdentity"),
            StaticMethod<&TRS>("TRS(position, rotation, scale)"),
            StaticMethod<&Ortho>("Ortho(left, right, bottom, top, zNear, zFar)"),
            StaticMethod<&Perspective>("Perspective(fov, aspect, zNear, zFar)"),
        });

    // The script's order is bounds, then point, while CalculateSqrDistance wants the point first;
    // the lambda swaps them.
    api.Class("struct Bounds")
        .Members({
            StaticMethod<&AABB::IsInside>("Internal_Contains(bounds, point)"),
            StaticMethod<[](AABB box, Vector3f point) { return CalculateSqrDistance(point, box); }>(
                "Internal_SqrDistance(bounds, point)"),
            StaticMethod<&IntersectRay>("Internal_IntersectRay(ray, bounds, out distance)"),
        });

    api.Class("static class Mathf")
        .Members({
            StaticMethod<&ClosestPowerOfTwo>("ClosestPowerOfTwo(value)"),
            StaticMethod<&PerlinNoise01>("PerlinNoise(x, y)"),
        });
}

const BindingGroup kGroup(BindMath);

} // namespace
} // namespace Vorna
