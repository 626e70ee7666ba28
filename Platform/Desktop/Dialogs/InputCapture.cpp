/*
 * Waits in a small modal window for a key, a button or an axis movement and returns which it was.
 * Both capture functions make a CapturePopup and loop over Wait, which runs the toolkit's events,
 * and TakeKey, which drains the desktop's event queue. Keys and mouse buttons arrive through
 * handle, joystick buttons through TakeKey, and Press keeps the first of them. Axes are found by
 * comparing their positions with those read at the start.
 */
#include "Platform/Desktop/Dialogs/InputCapture.h"

#include "Platform/Desktop/Dialogs/Toolkit.h"
#include "Platform/Desktop/Events.h"
#include "Platform/Desktop/Joystick.h"
#include "Platform/Desktop/KeyMapping.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <cmath>
#include <span>

namespace Vorna {
namespace {

constexpr float kMinimumAxisTravel = 0.3f;
constexpr double kJoystickPollSeconds = 0.005;

/// Whatever modifiers are held, and as if Num Lock were on.
KeyCode GetPressedKey(const XKeyEvent& event)
{
    // Only the keyboard group is kept from the event's state, so Shift+A gives the same symbol as
    // A.
    const unsigned state = XkbBuildCoreState(Mod2Mask, XkbGroupForCoreState(event.state));
    unsigned usedModifiers = 0;
    KeySym symbol = NoSymbol;
    XkbLookupKeySym(event.display, static_cast<::KeyCode>(event.keycode), state, &usedModifiers, &symbol);
    return KeyFromX11(static_cast<uint32_t>(symbol), event.keycode);
}

KeyCode GetPressedMouseButton()
{
    // The four numbers after the third are the wheel's.
    constexpr int kWheelButtons = 4;
    // Buttons 1 to 3 keep their numbers; beyond the wheel, 8 becomes 4 and 9 becomes 5.
    const int button = Fl::event_button();
    return KeyFromMouseButton(button > FL_RIGHT_MOUSE ? button - kWheelButtons : button);
}

/// Takes all input while it is on show.
class CapturePopup : public Fl_Double_Window {
public:
    explicit CapturePopup(const std::string& prompt) : Fl_Double_Window(340, 100, "Input Configuration")
    {
        auto* text = new Fl_Box(FL_THIN_UP_BOX, 0, 0, w(), h(), nullptr);
        text->copy_label(ToLabel(prompt).c_str());
        text->align(FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        end();
        set_modal();

        // What happened before now is not the user's answer.
        TakeKey();
        ShowCentred(*this);
    }

    // Ends the grab that draw began, or the toolkit would go on sending events to a window that is
    // gone.
    ~CapturePopup() override { Fl::grab(nullptr); }

    /// Lets a moment pass. False once the pop-up is closed.
    bool Wait()
    {
        // Joysticks do not wake the toolkit, so when there are some the wait is cut to about 5 ms
        // and the caller can poll them.
        if (m_Joysticks.empty())
            Fl::wait();
        else
            Fl::wait(kJoystickPollSeconds);
        return shown();
    }

    /// The first key or button to go down since the last call. Brings the joysticks up to date.
    std::optional<KeyCode> TakeKey()
    {
        while (const std::optional<DesktopEvent> event = PollEvent()) {
            if (const auto* button = std::get_if<JoystickButtonEvent>(&*event); button && button->down)
                Press(JoystickButtonKey(button->joystick, button->button));
        }
        // The key is handed out once. One that handle recorded during Wait is already in place
        // when the joystick events are read, so it wins over them.
        return std::exchange(m_Pressed, std::nullopt);
    }

    std::span<const Joystick> GetJoysticks() const
    {
        return std::span(m_Joysticks).first(std::min<size_t>(m_Joysticks.size(), kMaxJoysticks));
    }

private:
    void draw() override
    {
        // Only a window that is on the screen can take the clicks that fall beside it.
        if (!Fl::grab())
            Fl::grab(this);
        Fl_Double_Window::draw();
    }

    // Returning 1 uses the event up, so Escape is recorded as a key instead of closing the window.
    int handle(int event) override
    {
        if (event == FL_KEYDOWN)
            Press(GetPressedKey(fl_xevent->xkey));
        else if (event == FL_PUSH)
            Press(GetPressedMouseButton());
        else
            return Fl_Double_Window::handle(event);
        return 1;
    }

    void Press(KeyCode key)
    {
        if (!m_Pressed && key != KeyCode{})
            m_Pressed = key;
    }

    std::vector<Joystick> m_Joysticks = Joystick::OpenAll();
    std::optional<KeyCode> m_Pressed;
};

struct AxisPosition {
    JoystickAxisID id;
    float position;
};

std::vector<AxisPosition> ReadAxes(std::span<const Joystick> joysticks)
{
    std::vector<AxisPosition> axes;
    // Joysticks count from 1 and axes from 0: the second joystick's first axis is {2, 0}.
    for (int32_t number = 1; const Joystick& joystick : joysticks) {
        for (int32_t axis = 0; axis < joystick.GetAxisCount(); ++axis)
            axes.push_back({{number, axis}, joystick.GetAxis(axis)});
        ++number;
    }
    return axes;
}

// Entries are paired by index, so both lists must come from the same joysticks in the same order.
std::optional<JoystickAxisID> FindMovedAxis(std::span<const AxisPosition> before, std::span<const AxisPosition> now)
{
    std::optional<JoystickAxisID> moved;
    float furthest = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        // Travel is measured from the starting position, so a trigger that rests at -1 does not
        // count as moved. Of two axes that travelled 0.35 and 0.5 the second wins.
        const float travel = std::abs(now[i].position - before[i].position);
        if (travel >= kMinimumAxisTravel && travel > furthest) {
            furthest = travel;
            moved = now[i].id;
        }
    }
    return moved;
}

} // namespace

std::optional<KeyCode> CaptureKey(const std::string& control)
{
    CapturePopup popup("Press a button or key for:\n" + control);
    while (popup.Wait()) {
        if (const std::optional<KeyCode> key = popup.TakeKey())
            return key;
    }
    return std::nullopt;
}

std::optional<JoystickAxisID> CaptureJoystickAxis(const std::string& control)
{
    CapturePopup popup("Move the joystick axis for:\n" + control + " or press escape");
    const std::vector<AxisPosition> before = ReadAxes(popup.GetJoysticks());
    // TakeKey must run in each round because it also refreshes the joysticks that ReadAxes reads.
    // Keys other than Escape are dropped, and an empty result compares unequal to Escape.
    while (popup.Wait() && popup.TakeKey() != KeyCode::Escape) {
        if (const std::optional<JoystickAxisID> axis = FindMovedAxis(before, ReadAxes(popup.GetJoysticks())))
            return axis;
    }
    return std::nullopt;
}

} // namespace Vorna
