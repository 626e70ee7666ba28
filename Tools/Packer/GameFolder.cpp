/*
 * Copies the built player, the script runtime and, on request, the Direct3D library into a game's
 * folder, replacing what an earlier install left there.
 */
#include "Tools/Packer/GameFolder.h"

#include "Platform/System/FileSystem.h"

namespace Vorna {

namespace fs = std::filesystem;

void GameFolder::InstallPlayer() const
{
    // One that is running cannot be written to.
    fs::remove(GetExecutable());
    fs::copy_file(FindBuiltFile(VORNA_PLAYER, VORNA_BUILD_FOLDER), GetExecutable());
}

void GameFolder::InstallRuntime() const
{
    fs::create_directories(GetData());
    fs::copy(FindBuiltFile(VORNA_SCRIPT_RUNTIME, VORNA_BUILD_FOLDER), GetData(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void GameFolder::SetHasDirect3D(bool hasDirect3D) const
{
    const fs::path built = FindBuiltFile(VORNA_DIRECT3D, VORNA_BUILD_FOLDER);
    const fs::path library = root / built.filename();
    // Goes in both cases: `copy_file` refuses a target that exists, and without Direct3D the
    // library must be absent. Removing a missing file is no error.
    fs::remove(library);
    if (hasDirect3D)
        fs::copy_file(built, library);
}

} // namespace Vorna
