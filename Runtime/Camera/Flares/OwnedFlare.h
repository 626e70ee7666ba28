#pragma once

#include "Runtime/Camera/Flares/FlareManager.h"

namespace Vorna {

/// A component's record in the flare manager, from its first showing until it is hidden or its owner ends.
class OwnedFlare {
public:
    OwnedFlare() = default;
    ~OwnedFlare() { Hide(); }
    OwnedFlare(const OwnedFlare&) = delete;
    OwnedFlare& operator=(const OwnedFlare&) = delete;

    bool IsShown() const { return m_Handle != FlareManager::kNoFlare; }
    /// A directional flare lies infinitely far along `positionOrDirection`.
    void Show(const Flare* flare, const Vector3f& positionOrDirection, bool directional, float brightness,
              uint32_t layerMask, const ColorRGBA& color)
    {
        FlareManager& manager = FlareManager::Get();
        if (!IsShown())
            m_Handle = manager.AddFlare();
        manager.UpdateFlare(m_Handle, flare, positionOrDirection, directional, brightness, layerMask, color);
    }

    void Hide()
    {
        if (IsShown())
            FlareManager::Get().DeleteFlare(std::exchange(m_Handle, FlareManager::kNoFlare));
    }

    int32_t GetHandle() const { return m_Handle; }

private:
    int32_t m_Handle = FlareManager::kNoFlare;
};

} // namespace Vorna
