/*
 * Turns the component's settings and its object's transform into one record in the flare manager.
 * UpdateFlare passes on the whole state and makes the record if there is none, while RefreshFlare
 * does so only when one exists. Setters, Reset and transform changes go through RefreshFlare, so
 * they cannot bring up a flare that is switched off.
 */
#include "Runtime/Camera/Flares/LensFlare.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"

namespace Vorna {

template <class Visitor> void LensFlare::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", MetaFlags::Simple);
    transfer.Transfer(m_Color, "m_Color", MetaFlags::Simple);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}

VORNA_REGISTER_CLASS(LensFlare);

void LensFlare::InitializeClass()
{
    RegisterMessageCallback<&LensFlare::RefreshFlare>(MessageID::OnTransformChanged);
}

void LensFlare::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // After a load from disk nothing is passed on here; AddToManager does it when the flare is
    // switched on.
    if (!HasAny(mode, LoadMode::FromDisk))
        RefreshFlare();
}

void LensFlare::Reset()
{
    m_Flare = nullptr;
    m_Brightness = 1;
    m_Color = {1, 1, 1, 0};
    m_Directional = false;
    RefreshFlare();
}

void LensFlare::SetFlare(PPtr<Flare> flare)
{
    m_Flare = flare;
    RefreshFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    RefreshFlare();
}

void LensFlare::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    RefreshFlare();
}

void LensFlare::SetDirectional(bool directional)
{
    m_Directional = directional;
    RefreshFlare();
}

void LensFlare::RefreshFlare()
{
    if (m_Record.IsShown())
        UpdateFlare();
}

void LensFlare::UpdateFlare()
{
    // Without a transform there is no place to show, so an existing record stays unchanged and no
    // new one is made.
    const Transform* transform = QueryComponent<Transform>();
    if (!transform)
        return;
    const Vector3f where = m_Directional ? transform->TransformDirection(Vector3f::kZAxis) : transform->GetPosition();
    m_Record.Show(m_Flare, where, m_Directional, m_Brightness, GetGameObject().GetLayerMask(), m_Color);
}

} // namespace Vorna
