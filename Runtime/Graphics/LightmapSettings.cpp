/*
 * Turns the lightmaps of a scene into a flat list of texture IDs, rebuilt after loading and
 * whenever the lightmaps are set, so that a lookup needs no texture object.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture2D.h"

namespace Vorna {

VORNA_REGISTER_CLASS(LightmapSettings);

template <class Visitor> void LightmapData::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
}

template <class Visitor> void LightmapSettings::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
}

void LightmapSettings::SetLightmaps(std::vector<LightmapData> lightmaps)
{
    m_Lightmaps = std::move(lightmaps);
    ResolveTextures();
}

void LightmapSettings::ResolveTextures()
{
    m_TextureIDs.clear();
    for (const LightmapData& data : m_Lightmaps) {
        const Texture2D* texture = data.m_Lightmap;
        // A missing texture still takes a place. Were it skipped, the lightmaps after it would
        // move down and answer to the wrong index.
        m_TextureIDs.push_back(texture ? texture->GetTextureID() : TextureID::None);
    }
}

LightmapSettings* GetLightmapSettings()
{
    return FindManager<LightmapSettings>();
}

} // namespace Vorna
