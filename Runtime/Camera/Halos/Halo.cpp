#include "Runtime/Camera/Halos/Halo.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderLayer.h"

namespace Vorna {

/// Stored cameras have one, but they draw halos without it too.
class HaloLayer final : public RenderLayer {
    VORNA_CLASS(HaloLayer, RenderLayer)
};

VORNA_REGISTER_CLASS(HaloLayer);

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

Halo::~Halo()
{
    if (IsAddedToManager())
        RemoveFromManager();
}

void Halo::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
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

void Halo::AddToManager()
{
    if (HaloManager* manager = FindManager<HaloManager>())
        m_Handle = manager->AddHalo();
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = FindManager<HaloManager>())
        manager->DeleteHalo(m_Handle);
    m_Handle = HaloManager::kNoHalo;
}

void Halo::UpdateHalo()
{
    if (m_Handle == HaloManager::kNoHalo)
        return;
    HaloManager* manager = FindManager<HaloManager>();
    if (const Transform* transform = QueryComponent<Transform>(); transform && manager)
        manager->UpdateHalo(m_Handle, transform->GetPosition(), m_Color, m_Size, GetGameObject().GetLayerMask());
}

} // namespace Vorna
