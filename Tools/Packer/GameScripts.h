#pragma once

#include "Tools/DataBuilder/GameData.h"

#include <filesystem>

namespace Vorna {

/// The script classes of a game that is being built.
class GameScripts {
public:
    /// Compiles the files into the data folder, and lists a script for every behaviour and scriptable-object class,
    /// beside the engine's own script components, which the built-in resources hold.
    /// Nothing when that fails; the compiler's messages go to the standard error as they are.
    static std::optional<GameScripts> Compile(GameData& game, const std::filesystem::path& dataFolder,
                                              std::span<const std::filesystem::path> files);

    bool HasClass(std::string_view className) const { return m_Scripts.contains(className); }
    StoredReference GetScript(std::string_view className) const;

    /// Its fields keep the values that the class gives them, unless they are added to the result.
    StoredObject& AddBehaviour(const StoredGameObject& gameObject, std::string_view className) const;

private:
    void AddScript(GameData& game, const std::string& className);
    void AddEngineScript(GameData& game, const std::string& className);

    std::map<std::string, StoredReference, std::less<>> m_Scripts;
};

} // namespace Vorna
