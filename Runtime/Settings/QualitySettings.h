#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"

namespace Vorna {

enum class ShadowQuality : int32_t { None = 0, HardOnly = 1, HardAndSoft = 2 };

/// One level of quality.
struct QualitySetting {
    int32_t pixelLightCount;
    ShadowQuality shadows;
    int32_t shadowResolution; ///< 0 to 2.
    int32_t shadowCascades;   ///< 1 to 4, unless a script has set it.
    float shadowDistance;
    int32_t blendWeights;   ///< Bones for each vertex: 1, 2 or 4.
    int32_t textureQuality; ///< The mip levels that are left out.
    int32_t anisotropicTextures;
    int32_t antiAliasing; ///< The sample count.
    bool softVegetation;
    bool syncToVBL;

    static constexpr const char* kTypeName = "QualitySetting";
    template <class Visitor> void Transfer(Visitor& transfer);
};

/// Carries out a quality level on the floors above. The player supplies it.
class QualityHost {
public:
    virtual void SetAnisotropicMode(int32_t mode) = 0;
    virtual void SetMasterTextureLimit(int32_t limit) = 0;
    /// Asks for the present resolution to be set again at the end of the frame, with the level's samples and sync.
    /// A host without a display has nothing to do.
    virtual void RequestDisplayRebuild() {}

protected:
    ~QualityHost() = default;
};

/// Without one, levels are chosen and stored but not applied.
void SetQualityHost(QualityHost* host);

/// The game's quality levels, and the one in use, which is remembered in the preferences.
class QualitySettings final : public GlobalGameManager {
    VORNA_CLASS(QualitySettings, GlobalGameManager)

public:
    static constexpr std::array kLevelNames = {"Fastest",   "Fast",      "Simple",   "Good",
                                               "Beautiful", "Fantastic", "WebPlayer"};
    /// The last level is stored, but cannot be chosen in this player.
    static constexpr int32_t kHighestIndex = 5;
    static constexpr int32_t kDefaultIndex = 3;
    static constexpr std::string_view kPreferenceName = "VornaGraphicsQuality";

    template <class Visitor> void Transfer(Visitor& transfer);
    /// Takes the level that the preferences name, and applies it to the textures.
    void OnAfterLoad(LoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    const QualitySetting& GetCurrent() const { return m_Levels[m_CurrentIndex]; }
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    /// The index is clamped. With `applyScreen`, a change of anti-aliasing or vertical sync rebuilds the display.
    void SetCurrentIndex(int32_t index, bool applyScreen);
    /// `previousIndex` counts only with `applyScreen`.
    void ApplySettings(int32_t previousIndex = -1, bool applyScreen = false) const;

    // These change the current level.
    void SetPixelLightCount(int32_t count) { EditCurrent().pixelLightCount = count; }
    void SetShadowCascades(int32_t count) { EditCurrent().shadowCascades = count; }
    void SetShadowDistance(float distance) { EditCurrent().shadowDistance = distance; }
    void SetSoftVegetation(bool soft) { EditCurrent().softVegetation = soft; }
    /// Nothing is checked or applied.
    QualitySetting& EditCurrent();

private:
    using Levels = std::array<QualitySetting, kLevelNames.size()>;
    static const Levels kDefaultLevels;

    Levels m_Levels = kDefaultLevels;
    int32_t m_DefaultStandaloneQuality = kDefaultIndex;
    int32_t m_DefaultWebPlayerQuality = kDefaultIndex;
    int32_t m_CurrentIndex = kDefaultIndex;
};

inline QualitySettings& GetQualitySettings()
{
    return GetManager<QualitySettings>();
}

} // namespace Vorna
