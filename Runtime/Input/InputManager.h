#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputState.h"

#include <iosfwd>
#include <span>

namespace Vorna {

/// The state of the input devices, and the game's named axes that are worked out from it. A query by name takes in all
/// axes of exactly that name; an unknown name gives 0 or false. Main thread only.
class InputManager final : public GlobalGameManager, public InputState {
    VORNA_CLASS(InputManager, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override { m_Axes = MakeDefaultAxes(); }
    void CheckConsistency() override { ResetInputAxes(); }

    /// Moves the axes by one frame.
    void ProcessInput();
    /// Brings every axis to rest, and forgets the keys and all movement.
    void ResetInputAxes();

    /// The value furthest from rest.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    /// These two heed only key axes.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    /// In the order of configuration. The bindings may be changed.
    std::span<InputAxis> GetAxes() { return m_Axes; }
    void SetAxes(std::vector<InputAxis> axes) { m_Axes = std::move(axes); }

    /// Whether the application has been asked to quit.
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }

    /// The frame's "Input" block of the reproduction log, with the cursor lock. Writing stores back the values that
    /// playback will read.
    void WriteReproduction(std::ostream& out);
    void ReadReproduction(std::istream& in);

private:
    template <class Reading> float GetLargest(std::string_view name, Reading reading) const;
    bool HasButtonChanged(std::string_view name, bool (InputState::*hasChanged)(KeyCode) const) const;

    std::vector<InputAxis> m_Axes = MakeDefaultAxes();
    bool m_ShouldQuit = false;
};

inline InputManager& GetInputManager()
{
    return GetManager<InputManager>();
}

} // namespace Vorna
