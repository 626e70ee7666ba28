#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flares/Flare.h"
#include "Runtime/Camera/Flares/OwnedFlare.h"
#include "Runtime/Camera/Halos/OwnedHalo.h"
#include "Runtime/Camera/Shadows/ShadowLight.h"
#include "Runtime/GfxDevice/FixedFunction.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"

namespace Vorna {

class RenderSettings;
class RenderTexture;
class Texture;
struct SceneSlot;

enum class LightRenderMode : int32_t {
    Auto = 0,        ///< Per pixel while it is among the brightest at an object.
    Important = 1,   ///< Always per pixel.
    NotImportant = 2 ///< Never.
};

enum class ShadowType : int32_t { None = 0, Hard = 1, Soft = 2 };

struct ShadowSettings {
    static constexpr int32_t kResolutionOfQualityLevel = -1;

    ShadowType m_Type = ShadowType::None;
    int32_t m_Resolution = kResolutionOfQualityLevel;
    float m_Strength = 0.8f;
    ShadowProjection m_Projection = ShadowProjection::CloseFit;
    float m_ConstantBias = 0.07f;
    float m_ObjectSizeBias = 0.01f;

    static constexpr const char* kTypeName = "ShadowSettings";
    template <class Visitor> void Transfer(Visitor& transfer);
};

/// At its range a light keeps a 26th of its strength.
constexpr float CalculateQuadraticAttenuation(float range)
{
    constexpr float kFalloffAtRange = 25;
    return kFalloffAtRange / (range * range);
}

/// How bright a colour looks.
constexpr float GetLuminance(const ColorRGBA& color)
{
    return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
}

/// A spot, directional or point light, which shines along its transform's z axis. What does not depend on the lit
/// object is worked out whenever the light changes; its pose is followed only while it is switched on. Main thread
/// only.
class Light final : public Behaviour {
    VORNA_CLASS(Light, Behaviour)

public:
    static constexpr float kMaxIntensity = 8;

    ~Light() override;
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    /// Drops a cookie that does not suit the type, and brings the numbers into their ranges.
    void CheckConsistency() override;
    void Reset() override;
    void ActivateComponent(ActivationMode mode) override;

    /// Stored data and scripts may give any number.
    LightType GetType() const { return m_Settings.type; }
    void SetType(LightType type) { Change(m_Settings.type, type); }
    const ColorRGBA& GetColor() const { return m_Settings.color; }
    void SetColor(const ColorRGBA& color) { Change(m_Settings.color, color); }
    bool GetAttenuate() const { return m_Settings.attenuate; }
    void SetAttenuate(bool attenuate) { Change(m_Settings.attenuate, attenuate); }
    float GetIntensity() const { return m_Settings.intensity; }
    void SetIntensity(float intensity) { Change(m_Settings.intensity, Clamp(intensity, 0.0f, kMaxIntensity)); }
    float GetRange() const { return m_Settings.range; }
    void SetRange(float range) { Change(m_Settings.range, Max(0, range)); }
    /// The whole cone, in degrees. For a directional light, the size of the cookie.
    float GetSpotAngle() const { return m_Settings.spotAngle; }
    /// This and `SetCookie` run `CheckConsistency`.
    void SetSpotAngle(float degrees);
    const ShadowSettings& GetShadows() const { return m_Settings.shadows; }
    void SetShadows(const ShadowSettings& shadows) { Change(m_Settings.shadows, shadows); }
    /// A cube map for a point light, and flat otherwise. Its alpha masks the light.
    PPtr<Texture> GetCookie() const { return m_Settings.cookie; }
    void SetCookie(PPtr<Texture> cookie);
    bool GetDrawHalo() const { return m_Settings.drawHalo; }
    void SetDrawHalo(bool draw) { Change(m_Settings.drawHalo, draw); }
    /// For when the scene's halo strength has changed.
    void UpdateHalo();
    PPtr<Flare> GetFlare() const { return m_Settings.flare; }
    void SetFlare(PPtr<Flare> flare);
    /// For when the scene's flare strength has changed.
    void UpdateFlare();
    LightRenderMode GetRenderMode() const { return m_Settings.renderMode; }
    void SetRenderMode(LightRenderMode mode) { Change(m_Settings.renderMode, mode); }
    uint32_t GetCullingMask() const { return m_Settings.cullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { Change(m_Settings.cullingMask.m_Bits, mask); }

    const Vector3f& GetPosition() const { return m_Position; }
    /// Without scale.
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    /// Of half the spot angle.
    float GetSpotCotangent() const { return m_SpotCotangent; }
    /// Takes what a spot light reaches to the clip cube.
    const Matrix4x4f& GetWorldToSpotClipMatrix() const { return m_WorldToSpotClip; }
    AABB GetWorldBounds() const;

    float GetAttenuation(float squaredDistance) const;
    /// Neither cone nor cookie counts.
    ColorRGBA GetColorAt(const Vector3f& point) const;
    /// How much more than a plain point light this one loses by being drawn per vertex.
    float GetImportanceFactor() const;
    /// 0 to 2.
    int32_t GetLightTextureCount() const { return m_LightTextureCount; }

    // The device's world matrix must be the camera's view.
    /// Sends nothing if the device's light has it already.
    void SetupVertexLight(int32_t index, float weight);
    /// Goes up whenever any light changes what its vertex light tells the device, and when a light is destroyed.
    static uint32_t GetChangeCount();
    /// Makes this the light of the passes that follow.
    void SetupPixelLight(const SceneSlot& object, const ColorRGBA& materialColor, const ColorRGBA& specularColor,
                         float weight);
    void SetupShadowReceiver(RenderTexture& shadowTexture, const ShadowMatrices& worldToShadow,
                             const ShadowSplits& splits, float shadowDistance);
    /// What passes read while this is their light.
    ShadeLang::BuiltinPropertySheet& GetProperties() { return m_Properties; }

private:
    struct Settings {
        LightType type = LightType::Point;
        ColorRGBA color = ColorRGBA::kWhite;
        bool attenuate = true;
        float intensity = 1;
        float range = 10;
        float spotAngle = 30;
        ShadowSettings shadows;
        PPtr<Texture> cookie;
        bool drawHalo = false;
        PPtr<Flare> flare;
        LightRenderMode renderMode = LightRenderMode::Auto;
        BitField cullingMask{~0u};
    };

    template <class Value> void Change(Value& setting, const Value& value)
    {
        setting = value;
        SetDirty();
        Precalc();
    }

    void AddToManager() override;
    void RemoveFromManager() override;
    void OnTransformChanged();

    void Precalc();
    void PrecalcPose();
    void PrecalcTextures();
    void PrecalcColors();
    float GetQuadraticAttenuation() const;
    VertexLight DescribeForDevice(float weight) const;
    void NoteChange();

    Settings m_Settings;

    Vector3f m_Position;
    Vector3f m_Direction = Vector3f::kZAxis;
    float m_SpotCotangent = 1;
    Matrix4x4f m_WorldToLocal;
    Matrix4x4f m_WorldToSpotClip;
    std::array<Matrix4x4f, 2> m_LocalToTexture;
    int32_t m_LightTextureCount = 0;
    ShaderKeyword m_Keyword = ShaderKeyword::PointNoAttenuation;
    ShadeLang::BuiltinPropertySheet m_Properties;

    uint32_t m_Version = 0; ///< Changes with all that a vertex light of the device is told, the weight included.
    float m_LastDeviceWeight = 0;
    LazyPtr<RenderSettings> m_ListedIn;
    OwnedHalo m_Halo;
    OwnedFlare m_Flare;
};

/// Switches off the device's lights, from that one up.
void DisableVertexLights(int32_t first = 0);
/// The device keeps its lights in eye space, so they must be sent again for another view.
void ForgetVertexLights();
/// For scripts that draw by themselves: the scene's ambient light and these, as far as the device has room. Nulls are
/// skipped.
void SetupVertexLights(std::span<Light* const> lights);

} // namespace Vorna
