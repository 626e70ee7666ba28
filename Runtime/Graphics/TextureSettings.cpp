/*
 * Serializes a texture's sampling settings and sends them to the device, holding anisotropy to a
 * range shared by all textures.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

// The starting range runs from 1 to kMaxAnisoLevel, so a level within those bounds passes through
// Apply unchanged.
int32_t gUserMinAniso = 1;
int32_t gUserMaxAniso = TextureSettings::kMaxAnisoLevel;

} // namespace

template <class Visitor> void TextureSettings::Transfer(Visitor& transfer)
{
    // The quoted names are handed to the visitor as field names, so data stored by name depends on
    // them staying as they are.
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}
VORNA_INSTANTIATE_TRANSFER(TextureSettings);

void TextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, bool forceNoAniso) const
{
    if (!IsGfxDevice() || !GetGfxDevice().IsTexture(texture))
        return;
    // Point filtering takes level 1 even when the global minimum is higher. With limits 4 and 8, a
    // filtered texture asking for 1 gets 4 and one asking for 16 gets 8.
    const bool isIsotropic = forceNoAniso || m_FilterMode == TextureFilterMode::Point;
    const int32_t anisoLevel = isIsotropic ? 1 : Clamp(m_Aniso, gUserMinAniso, gUserMaxAniso);
    GetGfxDevice().SetTextureParams(texture, dimension, {m_FilterMode, m_WrapMode, anisoLevel, hasMipMap});
}

void TextureSettings::SetGlobalAnisoLimits(int32_t minAniso, int32_t maxAniso)
{
    // Just stores the range. Textures already on the device keep their level until Apply runs for
    // them again.
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso < 1)
        LogError("gUserMinAniso < 1");
    if (maxAniso > kMaxAnisoLevel)
        LogError("gUserMaxAniso > 16");
}

} // namespace Vorna
