#include "Runtime/Player/PlayerQualityHost.h"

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

} // namespace Vorna
