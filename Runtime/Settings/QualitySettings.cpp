/*
 * Holds the table of quality levels and the index of the current one, and hands that level's
 * settings to the host. Loading takes the index from the preferences, brings the levels and the
 * index into range and applies them without touching the display. A later choice is saved and
 * applied only if the clamped index differs from the old one. Edits to single values of the
 * current level go past both the clamping and the host.
 */
#include "Runtime/Settings/QualitySettings.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Settings/PlayerPrefs.h"

#include <algorithm>

namespace Vorna {
namespace {

// Borrowed: the host must live until another one or null replaces it.
QualityHost* gHost = nullptr;

// Every index goes through here before it selects a level, which keeps it inside the table and off
// the last entry: 6 becomes 5, and -1 becomes 0.
int32_t ClampIndex(int32_t index)
{
    return std::clamp(index, 0, QualitySettings::kHighestIndex);
}

void ClampLevel(QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, ShadowQuality::None, ShadowQuality::HardAndSoft);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 2);
    level.shadowCascades = std::clamp(level.shadowCascades, 1, 4);
    // Three bones are not a choice: 3 becomes 2, 7 becomes 4 and 0 becomes 1.
    level.blendWeights = level.blendWeights >= 4 ? 4 : std::clamp(level.blendWeights, 1, 2);
    level.textureQuality = std::clamp(level.textureQuality, 0, 3);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
}

// Compares the two values that take effect only when the display is rebuilt.
bool NeedSameDisplay(const QualitySetting& a, const QualitySetting& b)
{
    return a.antiAliasing == b.antiAliasing && a.syncToVBL == b.syncToVBL;
}

} // namespace

VORNA_REGISTER_CLASS(QualitySettings);

// Lights, shadows, their resolution, cascades and distance, bones, textures, anisotropy, samples, vegetation, sync.
const QualitySettings::Levels QualitySettings::kDefaultLevels = {{
    {0, ShadowQuality::None, 0, 1, 30, 1, 1, 0, 0, false, false},
    {0, ShadowQuality::None, 0, 1, 30, 2, 0, 0, 0, false, false},
    {1, ShadowQuality::HardOnly, 0, 1, 30, 2, 0, 1, 0, false, false},
    {2, ShadowQuality::HardAndSoft, 1, 2, 100, 2, 0, 1, 0, true, false},
    {3, ShadowQuality::HardAndSoft, 2, 2, 150, 4, 0, 2, 2, true, false},
    {4, ShadowQuality::HardAndSoft, 2, 4, 300, 4, 0, 2, 2, true, false},
    {2, ShadowQuality::HardOnly, 1, 1, 150, 2, 0, 1, 2, true, false},
}};

// Installing a host applies nothing by itself; the current level reaches it with the next
// ApplySettings.
void SetQualityHost(QualityHost* host)
{
    gHost = host;
}

template <class Visitor> void QualitySetting::Transfer(Visitor& transfer)
{
    transfer.Transfer(pixelLightCount, "pixelLightCount", MetaFlags::Simple);
    transfer.Transfer(shadows, "shadows", MetaFlags::Simple);
    transfer.Transfer(shadowResolution, "shadowResolution", MetaFlags::Simple);
    transfer.Transfer(shadowCascades, "shadowCascades", MetaFlags::Simple);
    transfer.Transfer(shadowDistance, "shadowDistance", MetaFlags::Simple);
    transfer.Transfer(blendWeights, "blendWeights", MetaFlags::Simple);
    transfer.Transfer(textureQuality, "textureQuality", MetaFlags::Simple);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", MetaFlags::Simple);
    transfer.Transfer(antiAliasing, "antiAliasing", MetaFlags::Simple);
    transfer.Transfer(softVegetation, "softVegetation", MetaFlags::Simple);
    transfer.Transfer(syncToVBL, "syncToVBL", MetaFlags::Simple);
    transfer.Align();
}

template <class Visitor> void QualitySettings::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality");
    transfer.Transfer(m_DefaultWebPlayerQuality, "m_DefaultWebPlayerQuality");
    // Stored under a name that differs from the member's. After a load it serves as the fallback
    // for the preference.
    transfer.Transfer(m_CurrentIndex, "m_EditorQuality");
    for (int32_t i = 0; i < std::ssize(m_Levels); ++i) {
        // Index 6 goes through the transfer like the rest but is marked hidden, as it lies above
        // the highest choice.
        const MetaFlags visibility = i > kHighestIndex ? MetaFlags::Hidden : MetaFlags::None;
        transfer.Transfer(m_Levels[i], kLevelNames[i], MetaFlags::Simple | visibility);
    }
}

void QualitySettings::OnAfterLoad(LoadMode)
{
    // Must come before the check, since a preference can hold any number: 9 is brought down to 5.
    m_CurrentIndex = PlayerPrefs::GetInt(kPreferenceName, m_CurrentIndex);
    // The player loads without checks, and renderers index their tables with these values.
    CheckConsistency();
    ApplySettings();
}

void QualitySettings::CheckConsistency()
{
    std::ranges::for_each(m_Levels, ClampLevel);
    m_CurrentIndex = ClampIndex(m_CurrentIndex);
}

// Neither the preferences nor the host hear of this.
void QualitySettings::Reset()
{
    m_Levels = kDefaultLevels;
    m_DefaultStandaloneQuality = m_DefaultWebPlayerQuality = m_CurrentIndex = kDefaultIndex;
}

void QualitySettings::SetCurrentIndex(int32_t index, bool applyScreen)
{
    // The clamped index is compared, so asking for 9 while 5 is current changes nothing and writes
    // no preference.
    const int32_t previousIndex = std::exchange(m_CurrentIndex, ClampIndex(index));
    if (m_CurrentIndex == previousIndex)
        return;
    SetDirty();
    PlayerPrefs::SetInt(kPreferenceName, m_CurrentIndex);
    // Needs the new index in place, because it reads the current level from the member. The old
    // one is passed along for the display comparison.
    ApplySettings(previousIndex, applyScreen);
}

void QualitySettings::ApplySettings(int32_t previousIndex, bool applyScreen) const
{
    if (!gHost)
        return;
    gHost->SetAnisotropicMode(GetCurrent().anisotropicTextures);
    gHost->SetMasterTextureLimit(GetCurrent().textureQuality);
    // With the default levels, going from 3 to 4 raises the samples from 0 to 2 and asks for a
    // rebuild, while 2 to 3 changes neither samples nor sync and does not. The clamp keeps the
    // default of -1 from indexing outside the table.
    if (applyScreen && !NeedSameDisplay(m_Levels[ClampIndex(previousIndex)], GetCurrent()))
        gHost->RequestDisplayRebuild();
}

// The reference stays with the level that is current now, even if another is chosen later.
QualitySetting& QualitySettings::EditCurrent()
{
    SetDirty();
    return m_Levels[m_CurrentIndex];
}

} // namespace Vorna
