#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/Halos/OwnedHalo.h"

namespace Vorna {

/// A soft glow around its game object, which fades as the camera comes close.
class Halo final : public Behaviour {
    VORNA_CLASS(Halo, Behaviour)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;

    /// The size is the radius.
    void SetAppearance(ColorRGBA32 color, float size);

private:
    static constexpr ColorRGBA32 kDefaultColor{128, 128, 128};
    static constexpr float kDefaultSize = 5;

    void AddToManager() override { UpdateHalo(); }
    void RemoveFromManager() override { m_Halo.Hide(); }
    void UpdateHalo();

    ColorRGBA32 m_Color = kDefaultColor;
    float m_Size = kDefaultSize;
    OwnedHalo m_Halo;
};

} // namespace Vorna
