/*
 * Forwards quality settings to the texture code and the screen manager.
 */
#include "Runtime/Player/PlayerQualityHost.h"

#include "Runtime/Application/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"

namespace Vorna {

void PlayerQualityHost::SetAnisotropicMode(int32_t mode)
{
    Texture::SetAnisotropicFilteringMode(static_cast<AnisotropicFiltering>(mode));
}

void PlayerQualityHost::SetMasterTextureLimit(int32_t limit)
{
    Texture::SetMasterTextureLimit(limit);
}

// Asks for the size, full-screen state and refresh rate already in use, so the display is rebuilt
// without changing them.
void PlayerQualityHost::RequestDisplayRebuild()
{
    ScreenManager& screen = GetScreenManager();
    screen.RequestResolution({screen.GetSize(), screen.IsFullScreen(), screen.GetCurrentResolution().refreshRate});
}

} // namespace Vorna
