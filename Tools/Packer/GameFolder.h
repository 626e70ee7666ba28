#pragma once

#include <filesystem>

namespace Vorna {

/// Where the parts of a runnable game go. Failures are thrown, as the standard library throws them.
struct GameFolder {
    std::filesystem::path root;

    std::filesystem::path GetExecutable() const { return root / "Game"; }
    std::filesystem::path GetData() const { return root / "Game_Data"; }

    /// These two copy what the build has made, over what an earlier run left.
    void InstallPlayer() const;
    /// All that every game's data folder holds.
    void InstallRuntime() const;

    /// The player draws through Direct3D when it finds that library beside it.
    void SetHasDirect3D(bool hasDirect3D) const;
};

} // namespace Vorna
