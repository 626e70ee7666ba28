/*
 * Checks key names, the state of keys and buttons within a frame, the smoothing of axes and the
 * storing of bindings. Tests set raw state on the input manager, process a frame to turn it into
 * axis values, and end the frame to drop what belongs to that frame. The fixture fixes the frame
 * time, so the expected axis values are exact steps.
 */
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::FloatNear;
using testing::Pointwise;

class InputTest : public EngineFixture {
protected:
    // Makes each update last 0.1 s, so a speed of 3 per second moves an axis by 0.3 per frame.
    InputTest() { GetTimeManager().SetCaptureFramerate(10); }

    // Leaves the frame open, so that mouse and shake deltas can still be read; the caller ends it
    // if need be.
    void ProcessFrame()
    {
        GetTimeManager().Update();
        input.ProcessInput();
    }

    // Runs one frame per expected value and reads the axis before the frame ends. Smoothing
    // carries over from one call to the next, so the order of calls within a test matters.
    void ExpectHorizontal(const std::vector<float>& expected)
    {
        std::vector<float> values(expected.size());
        for (float& value : values) {
            ProcessFrame();
            value = input.GetAxis("Horizontal");
            input.InputEndFrame();
        }
        EXPECT_THAT(values, Pointwise(FloatNear(1e-5f), expected));
    }

    InputManager& input = GetInputManager();
};

TEST(KeyNames, NameEveryKeyOnce)
{
    // Joysticks have 20 buttons each and follow the keys for any joystick, which end at 349:
    // joystick 3 starts at 350 + 2 * 20 = 390, so its button 7 is 397.
    const std::pair<int32_t, std::string_view> names[] = {{9, "tab"},
                                                          {13, "return"},
                                                          {37, ""},
                                                          {64, "@"},
                                                          {65, ""},
                                                          {97, "a"},
                                                          {255, "world 95"},
                                                          {265, "[9]"},
                                                          {272, "equals"},
                                                          {281, "page down"},
                                                          {296, "f15"},
                                                          {297, ""},
                                                          {306, "left ctrl"},
                                                          {313, "alt gr"},
                                                          {322, "undo"},
                                                          {329, "mouse 6"},
                                                          {349, "joystick button 19"},
                                                          {397, "joystick 3 button 7"},
                                                          {530, ""},
                                                          {-1, ""}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(KeyToString(KeyCode{code}), name);

    int unnamed = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code) {
        const std::string_view name = KeyToString(KeyCode{code});
        unnamed += name.empty();
        // The way back also proves names unique: of two keys with one name, at least one would
        // come back as the other.
        EXPECT_EQ(StringToKey(name), name.empty() ? KeyCode::None : KeyCode{code});
    }
    EXPECT_EQ(unnamed, 8 + 2 + 5 + 7 + 4 + 1 + 26 + 4 + 32 + 3);
    EXPECT_EQ(StringToKey("Left Ctrl"), KeyCode::None);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenInThatFrame)
{
    // The key is up again before anyone asks, yet the button must count as held, pressed and
    // released until the frame ends.
    input.SetKeyState(KeyCode::Space, true);
    input.SetKeyState(KeyCode::Space, false);
    EXPECT_TRUE(input.GetButton("Jump") && input.GetButtonDown("Jump") && input.GetButtonUp("Jump"));
    EXPECT_FALSE(input.GetButton("jump") || input.GetButton("Fire1"));
    input.InputEndFrame();
    EXPECT_FALSE(input.GetButton("Jump") || input.GetButtonDown("Jump") || input.GetButtonUp("Jump"));
}

TEST_F(InputTest, RepeatsAndNonKeysMarkNothing)
{
    input.SetKeyState(KeyCode::Mouse0, true);
    input.InputEndFrame();
    // Mouse0 is already held, so pressing it again is no new press. The other codes are no keys,
    // and kKeyCodeCount is the first one past the end.
    for (const KeyCode key : {KeyCode::Mouse0, KeyCode::None, KeyCode{-1}, KeyCode{kKeyCodeCount}})
        input.SetKeyState(key, true);
    // Space was not down, so letting it go must not count as a release.
    input.SetKeyState(KeyCode::Space, false);
    EXPECT_TRUE(input.GetMouseButton(0) && input.GetAnyKey());
    EXPECT_FALSE(input.GetAnyKeyThisFrame() || input.GetButton("Jump") || input.GetKeyUp(KeyCode::Space));

    // F5 does not count as "any key".
    input.SetKeyState(KeyCode::F5, true);
    EXPECT_FALSE(input.GetAnyKey() || input.GetAnyKeyThisFrame());
}

TEST_F(InputTest, KeyAxesRampSnapAndFall)
{
    input.SetKeyState(KeyCode::RightArrow, true);
    ExpectHorizontal({0.3f, 0.6f, 0.9f, 1, 1});
    // Both directions cancel out in the raw value, but the smoothed one stays at 1.
    input.SetKeyState(CharacterKey('a'), true);
    ExpectHorizontal({1});
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    // Now the left key alone pulls the other way: snap spends one frame on going straight to 0,
    // then the ramp starts.
    input.SetKeyState(KeyCode::RightArrow, false);
    ExpectHorizontal({0, -0.3f, -0.6f});
    input.SetKeyState(CharacterKey('a'), false);
    ExpectHorizontal({-0.3f, 0, 0});

    input.GetAxes()[0].invert = true;
    input.GetAxes()[0].snap = false;
    input.SetKeyState(KeyCode::RightArrow, true);
    ExpectHorizontal({-0.3f, -0.6f, -0.9f});
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1);
    input.SetKeyState(KeyCode::RightArrow, false);
    input.SetKeyState(KeyCode::LeftArrow, true);
    // The first step is 0.6, from -0.9 to -0.3: 0.3 from the key and 0.3 from gravity.
    ExpectHorizontal({-0.3f, 0, 0.3f}); // Gravity helps until the axis is past the middle.
}

TEST_F(InputTest, JoysticksHaveADeadZoneAndTheLargestAxisWins)
{
    // The dead zone is 0.19 and the rest is stretched to reach 1: (0.595 - 0.19) / (1 - 0.19) =
    // 0.5. Positions beyond 1 are cut off.
    for (const auto& [position, value] : {std::pair(0.1f, 0.0f), {0.19f, 0.0f}, {2.0f, 1.0f}, {-0.595f, -0.5f}}) {
        input.SetJoystickPosition(kMaxJoysticks + 1, 0, position);
        ExpectHorizontal({value});
    }
    input.SetKeyState(KeyCode::RightArrow, true);
    // The joystick still stands at -0.5. The key axis of the same name reaches 0.3, which is
    // nearer to zero and loses, then 0.6, which wins.
    ExpectHorizontal({-0.5f, 0.6f});

    input.SetJoystickPosition(1, 1, 1);
    // Each delta comes out as a tenth: 10 gives 1, and a shake of 50 gives 5.
    input.SetMouseDelta({10, 20, 30});
    input.SetWindowShakeDelta({40, 50});
    ProcessFrame();
    const std::pair<const char*, float> readings[] = {
        {"Vertical", -1}, {"Mouse X", 1}, {"Mouse Y", 2}, {"Mouse ScrollWheel", 3}, {"Window Shake Y", 5}};
    for (const auto& [name, value] : readings)
        EXPECT_FLOAT_EQ(input.GetAxisRaw(name), value) << name;

    // Drops the key still held and the joystick position as well, otherwise the axis would not be
    // 0.
    input.ResetInputAxes();
    ExpectHorizontal({0});
}

TEST(InputAxis, LabelsItsDirections)
{
    InputAxis axis{.m_Name = "Turn"};
    EXPECT_EQ(axis.GetDescriptiveName(false), "Turn");
    axis.negativeButton = KeyCode::LeftArrow;
    axis.descriptiveName = "Right";
    // One description has to serve both directions, so a sign tells them apart; with a second
    // description the signs go.
    EXPECT_EQ(axis.GetDescriptiveName(false) + axis.GetDescriptiveName(true), "Right (+)Right (-)");
    axis.descriptiveNegativeName = "Left";
    EXPECT_EQ(axis.GetDescriptiveName(false) + axis.GetDescriptiveName(true), "RightLeft");
}

TEST_F(InputTest, StoresBindingsByName)
{
    input.SetAxes({{.m_Name = "Dig",
                    .positiveButton = KeyCode::Tab,
                    .altNegativeButton = KeyCode::Undo,
                    .joyNum = 2,
                    .invert = true}});
    std::vector<uint8_t> bytes;
    WriteObjectToBytes(input, bytes);
    const auto keyName = std::ranges::search(bytes, std::string_view("undo"));
    ASSERT_FALSE(keyName.empty());
    // Finding "undo" shows that keys are stored by name. Changing one letter keeps the length, so
    // the data still reads, but the name is unknown now and must come back as None without harming
    // the other fields.
    keyName[0] = 'U';

    TypeTree tree;
    BuildObjectTypeTree(input, tree);
    InputManager& copy = MakeObject<InputManager>();
    SpanCacher cacher(bytes);
    SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)});
    copy.ReadSafe(reader);
    ASSERT_EQ(copy.GetAxes().size(), 1u);
    const InputAxis& axis = copy.GetAxes()[0];
    EXPECT_EQ(axis.GetButtons(), (std::array{KeyCode::Tab, KeyCode::None, KeyCode::None, KeyCode::None}));
    EXPECT_TRUE(axis.m_Name == "Dig" && axis.invert && axis.joyNum == 2);
}

} // namespace
} // namespace Vorna
