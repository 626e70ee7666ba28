#include "Tools/Packer/GameFolder.h"

namespace Vorna {

namespace fs = std::filesystem;

void GameFolder::InstallPlayer() const
{
    // One that is running cannot be written to.
    fs::remove(GetExecutable());
    fs::copy_file(VORNA_PLAYER, GetExecutable());
}

void GameFolder::InstallRuntime() const
{
    fs::create_directories(GetData());
    fs::copy(VORNA_SCRIPT_RUNTIME, GetData(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void GameFolder::SetHasDirect3D(bool hasDirect3D) const
{
    const fs::path library = root / fs::path(VORNA_DIRECT3D).filename();
    fs::remove(library);
    if (hasDirect3D)
        fs::copy_file(VORNA_DIRECT3D, library);
}

} // namespace Vorna
