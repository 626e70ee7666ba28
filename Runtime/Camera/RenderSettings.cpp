#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

template <class Visitor> void RenderSettings::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog");
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_AmbientLight, "m_AmbientLight");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

VORNA_REGISTER_CLASS(RenderSettings);

void RenderSettings::InitializeClass()
{
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetSkyboxMaterial(PPtr<Material> material)
{
    m_SkyboxMaterial = material;
    SetDirty();
}

} // namespace Vorna
