#include "Runtime/Settings/BuildSettings.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {

std::string GetLevelFileName(int32_t index)
{
    return index == 0 ? std::string(kMainDataName) : FormatString("level%d", index - 1);
}

std::string GetSharedAssetsFileName(int32_t index)
{
    return FormatString("sharedassets%d.assets", index);
}

VORNA_REGISTER_CLASS(BuildSettings);

template <class Visitor> void BuildSettings::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
}

void BuildSettings::OnAfterLoad(LoadMode)
{
    // Every game has the scene that these settings came with.
    if (levels.empty())
        levels.emplace_back();
    m_VersionNumber = ParseVersion(m_Version);
}

void BuildSettings::SetVersion(std::string_view version)
{
    m_Version = version;
    m_VersionNumber = ParseVersion(m_Version);
    SetDirty();
}

std::string BuildSettings::GetLevelName(int32_t index) const
{
    return index >= 0 && index < GetLevelCount() ? RemovePathExtension(GetPathFileName(levels[index])) : std::string();
}

int32_t BuildSettings::GetLevelIndexByName(std::string_view name) const
{
    for (int32_t index = 0; index < GetLevelCount(); ++index) {
        if (EqualsIgnoreCase(GetLevelName(index), name))
            return index;
    }
    return -1;
}

std::string BuildSettings::GetLevelPathByIndex(int32_t index) const
{
    return index >= 0 && index < GetLevelCount() ? GetLevelFileName(index) : std::string();
}

std::string BuildSettings::GetLevelPathByName(std::string_view name) const
{
    return GetLevelPathByIndex(GetLevelIndexByName(name));
}

} // namespace Vorna
