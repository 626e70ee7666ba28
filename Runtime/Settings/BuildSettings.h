#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Settings/Version.h"

#include <vector>

namespace Vorna {

/// The files of the data folder that hold the level of that index in the build settings: its scene, and its assets.
std::string GetLevelFileName(int32_t index);
std::string GetSharedAssetsFileName(int32_t index);

/// The scenes of the game, and the engine version that it was built with. An index or a name that no level has gives
/// an empty text.
class BuildSettings final : public GlobalGameManager {
    VORNA_CLASS(BuildSettings, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;

    int32_t GetLevelCount() const { return static_cast<int32_t>(levels.size()); }
    /// The scene's file name in the editor, without folder and extension.
    std::string GetLevelName(int32_t index) const;
    /// The first level of that name, in any case; -1 for none.
    int32_t GetLevelIndexByName(std::string_view name) const;
    /// The level's file in the data folder.
    std::string GetLevelPathByIndex(int32_t index) const;
    std::string GetLevelPathByName(std::string_view name) const;

    /// In the form of `ParseVersion`.
    int32_t GetVersionNumber() const { return m_VersionNumber; }
    void SetVersion(std::string_view version);

    /// The scenes' paths in the editor.
    std::vector<std::string> levels;
    bool isDebugBuild = true;

private:
    std::string m_Version = "1.6.0";
    int32_t m_VersionNumber = ParseVersion(m_Version);
};

inline BuildSettings& GetBuildSettings()
{
    return GetManager<BuildSettings>();
}

} // namespace Vorna
