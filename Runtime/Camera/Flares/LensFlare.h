#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/Flares/Flare.h"
#include "Runtime/Camera/Flares/OwnedFlare.h"

namespace Vorna {

/// A lens flare at its game object, or, when directional, infinitely far along the object's forward axis.
class LensFlare final : public Behaviour {
    VORNA_CLASS(LensFlare, Behaviour)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;

    // The setters show the change at once.
    PPtr<Flare> GetFlare() const { return m_Flare; }
    void SetFlare(PPtr<Flare> flare);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    /// Tints the elements that take their owner's colour.
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color);
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional);

    /// The flare manager's handle while it is switched on, else none.
    int32_t GetHandle() const { return m_Record.GetHandle(); }

private:
    void AddToManager() override { UpdateFlare(); }
    void RemoveFromManager() override { m_Record.Hide(); }
    /// Tells the manager, while there is a record.
    void RefreshFlare();
    void UpdateFlare();

    PPtr<Flare> m_Flare;
    float m_Brightness = 1;
    ColorRGBA m_Color{1, 1, 1, 0};
    bool m_Directional = false;
    OwnedFlare m_Record;
};

} // namespace Vorna
