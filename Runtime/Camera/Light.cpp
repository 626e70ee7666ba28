/*
 * Keeps a light's settings and derives from them the pose, matrices, bounds, halo and flare that
 * drawing uses. Changes of settings, pose or activation mostly end in Precalc, which redoes all of
 * it; a new flare alone takes a shorter way. While the light is switched on, m_ListedIn points to
 * the render settings that list it, and without that link halo and flare stay hidden. Each change
 * also raises a count shared by all lights, by which users of derived data can tell that theirs is
 * stale.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>

namespace Vorna {

namespace {

// A light may be destroyed on the loader thread.
std::atomic<uint32_t> gLightChanges = 0;

} // namespace

template <class Visitor> void ShadowSettings::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Projection, "m_Projection");
    transfer.Transfer(m_ConstantBias, "m_ConstantBias");
    transfer.Transfer(m_ObjectSizeBias, "m_ObjectSizeBias");
}

// The same calls serve each visitor, so names, order and padding here define the stored layout.
template <class Visitor> void Light::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.type, "m_Type");
    transfer.Transfer(m_Settings.color, "m_Color");
    transfer.Transfer(m_Settings.attenuate, "m_Attenuate");
    // Padding after the bool, so that the float that follows starts on an aligned position.
    transfer.Align();
    transfer.Transfer(m_Settings.intensity, "m_Intensity");
    transfer.Transfer(m_Settings.range, "m_Range");
    transfer.Transfer(m_Settings.spotAngle, "m_SpotAngle");
    transfer.Transfer(m_Settings.shadows, "m_Shadows");
    transfer.Transfer(m_Settings.cookie, "m_Cookie");
    transfer.Transfer(m_Settings.drawHalo, "m_DrawHalo");
    transfer.Align();
    transfer.Transfer(m_Settings.flare, "m_Flare");
    transfer.Transfer(m_Settings.renderMode, "m_RenderMode");
    transfer.Transfer(m_Settings.cullingMask, "m_CullingMask");
}

VORNA_REGISTER_CLASS(Light);

void Light::InitializeClass()
{
    RegisterMessageCallback<&Light::OnTransformChanged>(MessageID::OnTransformChanged);
}

Light::~Light()
{
    using ShadeLang::PropertyLevel;
    Light::RemoveFromManager();
    gLightChanges.fetch_add(1, std::memory_order_relaxed);
    // The global slot holds a bare pointer to a member of this light, which would dangle after
    // destruction.
    if (ShadeLang::GetGlobalProperties(PropertyLevel::Light) == &m_Properties)
        ShadeLang::SetGlobalProperties(PropertyLevel::Light, nullptr);
}

void Light::Reset()
{
    m_Settings = {};
    // Any other light may be on the loader thread, and is worked out when it wakes.
    if (IsAddedToManager())
        Precalc();
}

void Light::CheckConsistency()
{
    ShadowSettings& shadows = m_Settings.shadows;
    m_Settings.range = Max(0, m_Settings.range);
    // Keeps the half angle between 0.5 and 89.5 degrees, so that PrecalcPose never divides by a
    // sine of 0.
    m_Settings.spotAngle = Clamp(m_Settings.spotAngle, 1.0f, 179.0f);
    shadows.m_ConstantBias = Clamp(shadows.m_ConstantBias, 0.0f, 10.0f);
    shadows.m_ObjectSizeBias = Clamp01(shadows.m_ObjectSizeBias);

    const Texture* cookie = m_Settings.cookie;
    // Wrong in either direction: a cube map on a spot light, or a flat texture on a point light.
    const bool isOfWrongKind = cookie && cookie->IsDerivedFrom(ClassID::Cubemap) != (GetType() == LightType::Point);
    // A 128 by 64 cookie is refused for a spot light but stays on a directional one.
    const bool isOblong =
        cookie && !isOfWrongKind && GetType() == LightType::Spot && cookie->GetDataWidth() != cookie->GetDataHeight();
    if (isOfWrongKind || isOblong)
        m_Settings.cookie = nullptr;

    // Runs after the cookie is dropped, so that nothing is derived from it. Only the oblong case
    // is reported; a wrong kind goes silently.
    Precalc();
    if (isOblong)
        LogError("Spotlight cookies must be square (width and height must be equal)", this);
}

void Light::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    Precalc();
}

void Light::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    Precalc();
}

void Light::AddToManager()
{
    m_ListedIn = FindManager<RenderSettings>();
    // The light has to be listed before Precalc, which updates its bounds in that list and shows
    // halo and flare only through it.
    if (RenderSettings* settings = m_ListedIn.GetIfResolved())
        settings->AddLight(*this);
    // It may have moved while it was off.
    Precalc();
}

void Light::RemoveFromManager()
{
    // The link is cleared as it is read, so the destructor may call this again after the light was
    // switched off without removing it twice.
    if (RenderSettings* settings = std::exchange(m_ListedIn, nullptr).GetIfResolved())
        settings->RemoveLight(*this);
    m_Halo.Hide();
    m_Flare.Hide();
}

void Light::SetSpotAngle(float degrees)
{
    m_Settings.spotAngle = degrees;
    SetDirty();
    CheckConsistency();
}

void Light::SetCookie(PPtr<Texture> cookie)
{
    // The exchange returns the old cookie, so setting the same one again costs no recalculation.
    if (std::exchange(m_Settings.cookie, cookie) == cookie)
        return;
    SetDirty();
    CheckConsistency();
}

void Light::SetFlare(PPtr<Flare> flare)
{
    if (std::exchange(m_Settings.flare, flare) != flare)
        UpdateFlare();
}

void Light::OnTransformChanged()
{
    if (IsAddedToManager())
        Precalc();
}

uint32_t Light::GetChangeCount()
{
    // Relaxed order is enough, since the number guards no other data.
    return gLightChanges.load(std::memory_order_relaxed);
}

void Light::NoteChange()
{
    // The version tells that this light changed, the shared count that some light did.
    ++m_Version;
    gLightChanges.fetch_add(1, std::memory_order_relaxed);
}

void Light::Precalc()
{
    NoteChange();
    // The pose comes first because bounds, halo and flare read the position or direction it
    // stores.
    PrecalcPose();
    PrecalcTextures();
    PrecalcColors();
    if (RenderSettings* settings = m_ListedIn.GetIfResolved())
        settings->UpdateLightBounds(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::UpdateHalo()
{
    const RenderSettings* settings = m_ListedIn.GetIfResolved();
    if (!settings || !GetDrawHalo())
        return m_Halo.Hide();

    const float strength = settings->GetHaloStrength();
    // Intensity 2, alpha 0.5 and strength 0.5 scale the colour by 0.5. The strength shrinks the
    // size too: a range of 10 gives 5.
    const ColorRGBA32 color(GetColor() * (GetIntensity() * GetColor().a * strength));
    m_Halo.Show(m_Position, color, GetRange() * strength, GetGameObject().GetLayerMask());
}

void Light::UpdateFlare()
{
    const RenderSettings* settings = m_ListedIn.GetIfResolved();
    const Flare* flare = settings ? m_Settings.flare.Get() : nullptr;
    if (!flare)
        return m_Flare.Hide();

    const bool directional = GetType() == LightType::Directional;
    // A directional light has no place of its own, so its flare is given the direction instead.
    m_Flare.Show(flare, directional ? m_Direction : m_Position, directional, settings->GetFlareStrength(),
                 GetGameObject().GetLayerMask(), GetColor() * GetIntensity());
}

void Light::PrecalcPose()
{
    static const FastPropertyName kWorldToLight("_World2Light0");
    static const FastPropertyName kLightToWorld("_Light2World0");
    constexpr float kSpotNear = 0.0001f;

    const Transform* transform = QueryComponent<Transform>();
    Quaternionf rotation;
    if (transform)
        transform->GetPositionAndRotation(m_Position, rotation);
    m_Direction = GetRotatedAxes(rotation).z;
    // Built from position and rotation alone, so lengths in light space equal those in the world.
    m_WorldToLocal.SetTRInverse(m_Position, rotation);
    m_Properties.SetMatrix(kWorldToLight, m_WorldToLocal);
    m_Properties.SetMatrix(kLightToWorld, transform ? transform->GetLocalToWorldMatrix() : Matrix4x4f::kIdentity);

    const float halfAngle = DegreesToRadians(GetSpotAngle() / 2);
    // A spot angle of 90 degrees gives 1, and one of 60 gives about 1.73: the narrower the cone,
    // the larger the value.
    m_SpotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    // The light looks along +z but the projection expects -z, hence the flip between the two. The
    // far plane lies at the range.
    m_WorldToSpotClip =
        Matrix4x4f().SetPerspectiveCotan(m_SpotCotangent, kSpotNear, GetRange()).Scale({1, 1, -1}) * m_WorldToLocal;
}

AABB Light::GetWorldBounds() const
{
    constexpr float kEverywhere = 1000000;
    // Stands in for an unbounded reach: a box around the origin, whatever the light's position. A
    // spot light below gets the box of its whole sphere, not just of the cone.
    if (GetType() == LightType::Directional)
        return {{}, Vector3f::kOne * kEverywhere};
    return {m_Position, Vector3f::kOne * GetRange()};
}

float Light::GetQuadraticAttenuation() const
{
    // With 0 the divisor 1 + 0 * d² stays 1, which means no falloff.
    return GetAttenuate() ? CalculateQuadraticAttenuation(GetRange()) : 0;
}

float Light::GetAttenuation(float squaredDistance) const
{
    // With a range of 10 the factor is 25 / 100 = 0.25, so at distance 5 the result is 1 / (1 +
    // 0.25 * 25), about 0.14. It never reaches 0, even beyond the range.
    return GetAttenuate() ? 1 / (1 + CalculateQuadraticAttenuation(GetRange()) * squaredDistance) : 1;
}

ColorRGBA Light::GetColorAt(const Vector3f& point) const
{
    switch (GetType()) {
    case LightType::Directional: return GetColor() * GetIntensity();
    case LightType::Spot:
    case LightType::Point: return GetColor() * (GetIntensity() * GetAttenuation(SqrMagnitude(point - m_Position)));
    // Reached by other light types and by stored numbers that name none.
    default: return {};
    }
}

float Light::GetImportanceFactor() const
{
    // Tested first, so a directional light with a cookie counts 2 rather than 1.4.
    if (GetType() == LightType::Spot || GetCookie().IsValid())
        return 2;
    return GetType() == LightType::Directional ? 1.4f : 1;
}

} // namespace Vorna
