/*
 * Keeps a game object's glow in the halo manager in step with its color, size, position and layer;
 * changes of appearance, transform messages and joining the manager all lead to UpdateHalo.
 */
#include "Runtime/Camera/Halos/Halo.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"

namespace Vorna {

template <class Visitor> void Halo::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", MetaFlags::Simple);
    transfer.Transfer(m_Size, "m_Size", MetaFlags::Simple);
}

VORNA_REGISTER_CLASS(Halo);

void Halo::InitializeClass()
{
    RegisterMessageCallback<&Halo::UpdateHalo>(MessageID::OnTransformChanged);
}

void Halo::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // After a load from disk, showing is left to AddToManager. Other loads may change a halo that
    // is already visible.
    if (!HasAny(mode, LoadMode::FromDisk))
        UpdateHalo();
}

void Halo::Reset()
{
    SetAppearance(kDefaultColor, kDefaultSize);
}

void Halo::SetAppearance(ColorRGBA32 color, float size)
{
    m_Color = color;
    m_Size = size;
    UpdateHalo();
}

void Halo::UpdateHalo()
{
    // Until the component is added, changes stay in the fields alone.
    if (const Transform* transform = IsAddedToManager() ? QueryComponent<Transform>() : nullptr)
        m_Halo.Show(transform->GetPosition(), m_Color, m_Size, GetGameObject().GetLayerMask());
}

} // namespace Vorna
