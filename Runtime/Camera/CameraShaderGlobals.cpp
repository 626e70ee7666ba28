/*
 * Writes the camera's orientation, the time and the clip distances into the global property sheet,
 * where shaders read them. Camera::SetShaderGlobals fetches the sheet once and hands it to three
 * helpers, which do not depend on each other's order. The values are snapshots, so they must be
 * written again when the time, the transform or the clip planes change.
 */
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShadeLang/GlobalProperties.h"

// What every shader can read of the camera that draws it, and of the time.

namespace Vorna {

namespace {

Matrix4x4f WithoutTranslation(const Matrix4x4f& m)
{
    return Matrix4x4f().SetTranslateAndBasis({}, m.GetAxisX(), m.GetAxisY(), m.GetAxisZ());
}

void SetOrientation(ShadeLang::PropertySheet& sheet, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    static const FastPropertyName kWorldToCamera("_WorldToCamera");
    static const FastPropertyName kCameraToWorld("_CameraToWorld");
    static const FastPropertyName kReflection("_Reflection");

    const Matrix4x4f cameraToWorld = WithoutTranslation(localToWorld).Scale({1, -1, 1});
    // These come from the transform alone, so a view matrix set by hand does not show here, nor
    // does the z mirroring of GetWorldToCameraMatrix.
    sheet.SetMatrix(kWorldToCamera, WithoutTranslation(worldToLocal));
    sheet.SetMatrix(kCameraToWorld, cameraToWorld);
    sheet.SetMatrix(kReflection, cameraToWorld);
}

void SetTimes(ShadeLang::PropertySheet& sheet, float t)
{
    static const FastPropertyName kTime("_Time");
    static const FastPropertyName kSinTime("_SinTime");
    static const FastPropertyName kCosTime("_CosTime");
    static const FastPropertyName kPiTime("_PiTime");

    using std::cos, std::fmod, std::sin;
    sheet.SetVector(kTime, {t * 0.05f, t, 2 * t, 3 * t});
    sheet.SetVector(kSinTime, {sin(t / 8), sin(t / 4), sin(t / 2), sin(t)});
    sheet.SetVector(kCosTime, {cos(t / 8), cos(t / 4), cos(t / 2), cos(t)});
    sheet.SetVector(kPiTime, {fmod(t, kPi), fmod(2 * t, kPi), fmod(3 * t, kPi), fmod(4 * t, kPi)});
}

void SetDepthRange(ShadeLang::PropertySheet& sheet, float nearClip, float farClip)
{
    static const FastPropertyName kProjectionParams("_ProjectionParams");
    static const FastPropertyName kZBufferParams("_ZBufferParams");

    const float flip = GetGfxDevice().GetInvertProjectionMatrix() ? -1.0f : 1.0f;
    const float ratio = farClip / nearClip;
    sheet.SetVector(kProjectionParams, {flip, nearClip, farClip, 1 / farClip});
    // With near 1 and far 100 this gives (-99, 100, -0.99, 1). For a depth d from 0 to 1, 1 / (x *
    // d + y) runs from 0.01 to 1, a fraction of the far distance, and 1 / (z * d + w) runs from 1
    // to 100.
    sheet.SetVector(kZBufferParams, {1 - ratio, ratio, (1 - ratio) / farClip, ratio / farClip});
}

} // namespace

void Camera::SetShaderGlobals() const
{
    ShadeLang::PropertySheet* sheet = ShadeLang::GetGlobalProperties();
    if (!sheet)
        return;

    SetOrientation(*sheet, GetLocalToWorldMatrixNoScale(), GetWorldToLocalMatrixNoScale());
    SetTimes(*sheet, static_cast<float>(GetTimeManager().GetCurTime()));
    SetDepthRange(*sheet, GetNear(), GetFar());
}

} // namespace Vorna
