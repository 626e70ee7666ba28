/*
 * Feeds desktop events and a virtual joystick through the input devices and checks what the input
 * manager then reports; a last test checks that changed bindings outlive a run. Events wait in a
 * queue until the fixture begins a frame, so tests post or set state first and look at the manager
 * afterwards.
 */
#include "Runtime/Input/InputBindings.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Tests/Platform/Desktop/VirtualJoystick.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Vorna {
namespace {

class InputDevicesTest : public EngineFixture {
protected:
    InputDevicesTest() { devices.Open(); }

    // Ends the old frame before any new event arrives; done later, it would wipe the presses and
    // movement just delivered.
    void BeginFrame()
    {
        input.InputEndFrame();
        while (const std::optional<DesktopEvent> event = PollEvent()) {
            std::visit(
                [&](const auto& content) {
                    // The devices handle some event types only; the rest are taken off the queue
                    // and dropped.
                    if constexpr (requires { devices.Handle(content); })
                        devices.Handle(content);
                },
                *event);
        }
        devices.InputProcess({});
    }

    // Exists before the constructor body opens the devices, and is destroyed after them because it
    // is declared first.
    VirtualJoystick joystick;
    InputDevices devices;
    InputManager& input = GetInputManager();
};

TEST_F(InputDevicesTest, MouseMovementAddsUpForOneFrameUnlessItIsReset)
{
    for (const DesktopEvent& event :
         {DesktopEvent(MouseMotionEvent{4, 2}), {MouseMotionEvent{2, 8}}, {MouseWheelEvent{-1}}})
        PostEvent(event);
    BeginFrame();
    // Movement adds up to (6, 10), is halved, and has y flipped; the wheel is passed on as it is.
    EXPECT_EQ(input.GetMouseDelta(), Vector3f(3, -5, -1));

    for (const DesktopEvent& event :
         {DesktopEvent(MouseMotionEvent{4, 2}), {KeyEvent{KeyCode::Mouse0, true}}, {KeyEvent{KeyCode::Space, true}}})
        PostEvent(event);
    // The events are still queued here, yet the reset must cancel the mouse movement and button
    // among them. The key press has to get through.
    devices.ResetInputAxes();
    BeginFrame();
    EXPECT_EQ(input.GetMouseDelta(), Vector3f());
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
}

TEST_F(InputDevicesTest, JoysticksCountOnlyWhileAcquired)
{
    // Joystick numbers start at 1, so the count is also the number of the last joystick, here the
    // virtual one.
    const auto number = static_cast<int32_t>(devices.GetJoystickNames().size());
    joystick.SetAxis(1, INT16_MIN);
    joystick.SetButton(2, true);
    BeginFrame();
    EXPECT_EQ(input.GetJoystickPosition(number, 1), -1);
    EXPECT_TRUE(input.GetKeyDown(JoystickButtonKey(number, 2)));
    EXPECT_TRUE(input.GetKeyDown(JoystickButtonKey(kAnyJoystick, 2)));

    // Letting go of the devices also releases button 2 and centres the axis.
    devices.Unacquire();
    BeginFrame();
    joystick.SetButton(3, true);
    BeginFrame();
    EXPECT_FALSE(input.GetAnyKey());
    EXPECT_EQ(input.GetJoystickPosition(number, 1), 0);

    devices.Acquire();
    // No frame has run since: Acquire itself has to pick up a button that was pressed meanwhile.
    EXPECT_TRUE(input.GetKey(JoystickButtonKey(number, 3)));
}

TEST_F(InputDevicesTest, TheTenthJoystickFiresNoUnboundButton)
{
    input.SetAxes({{.m_Name = "Unbound"}});
    // This number has no keys of its own, so the press counts for kAnyJoystick alone. It must not
    // end up on KeyCode::None, which the unbound axis holds for its buttons.
    devices.Handle(JoystickButtonEvent{kMaxJoysticks + 1, 5, true});
    EXPECT_TRUE(input.GetKey(JoystickButtonKey(kAnyJoystick, 5)));
    EXPECT_FALSE(input.GetButton("Unbound"));
}

TEST(InputBindings, ComeBackInTheNextRunEvenForAxesOfOneName)
{
    const TemporaryFolder folder;
    // Must be set before the preferences are opened, so that they land in the temporary folder.
    const ScopedEnvironment preferences("XDG_CONFIG_HOME", folder.GetPath());
    PlayerPrefs::Open("Company", "Game");
    const std::vector<InputAxis> configured = {
        {.m_Name = "Look", .type = InputAxisType::MouseMovement},
        {.m_Name = "Fire1", .positiveButton = KeyCode::Space, .negativeButton = KeyCode::Tab},
        {.m_Name = "Fire1", .positiveButton = KeyCode::F1},
        {.m_Name = "Fire1", .type = InputAxisType::JoystickAxis}};

    std::vector<InputAxis> axes = configured;
    InputBindings firstRun(axes);
    // Rows are not axes: Look has none, and the first Fire1 has two, space in row 0 and tab in row
    // 1. F1 is therefore row 2 and the joystick axis row 3.
    firstRun.BindKey(1, BindingColumn::Secondary, KeyCode::Mouse0);
    firstRun.BindKey(2, BindingColumn::Primary, KeyCode::F2);
    firstRun.BindJoystickAxis(3, {2, 5});
    EXPECT_EQ(PlayerPrefs::GetString("__Input Key Alt NegFire1"), "mouse 0");
    EXPECT_EQ(PlayerPrefs::GetString("__Input Joystick Axis Fire1"), "5");

    // Starts from the configured axes again, so the changed bindings can come from the preferences
    // alone.
    axes = configured;
    InputBindings secondRun(axes);
    secondRun.LoadInputPreferences();
    std::string table;
    for (const InputRow& row : secondRun.ListRows())
        table += row.primary + "|" + row.secondary + "\n";
    EXPECT_EQ(table, "space|\ntab|Left Mouse\nf2|\nJoystick 2 axis 5|\n");
    PlayerPrefs::Close();
}

} // namespace
} // namespace Vorna
