#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Camera/Halos/HaloManager.h"

namespace Vorna {

/// A component's halo in the scene's manager, from its first showing until it is hidden or its owner ends.
class OwnedHalo {
public:
    OwnedHalo() = default;
    ~OwnedHalo() { Hide(); }
    OwnedHalo(const OwnedHalo&) = delete;
    OwnedHalo& operator=(const OwnedHalo&) = delete;

    void Show(const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
    {
        HaloManager* manager = FindManager<HaloManager>();
        if (!manager)
            return;
        if (m_Manager.GetIfResolved() != manager) {
            Hide();
            m_Manager = manager;
            m_Handle = manager->AddHalo();
        }
        manager->UpdateHalo(m_Handle, position, color, size, layerMask);
    }

    void Hide()
    {
        if (HaloManager* manager = std::exchange(m_Manager, nullptr).GetIfResolved())
            manager->DeleteHalo(m_Handle);
    }

private:
    LazyPtr<HaloManager> m_Manager;
    int32_t m_Handle = HaloManager::kNoHalo;
};

} // namespace Vorna
