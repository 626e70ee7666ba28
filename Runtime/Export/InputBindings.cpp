/*
 * Exposes keyboard, mouse, axis, button and joystick queries to scripts as the static class Input.
 * Keys can be asked for by code or by name; a name is first turned into a code and then takes the
 * same checked path. The remaining members go straight to the input manager or the input devices.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"

namespace Vorna {
namespace {

template <auto kQuery> bool QueryCode(KeyCode key)
{
    // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295 and is refused,
    // as is kKeyCodeCount itself.
    if (static_cast<uint32_t>(key) >= kKeyCodeCount)
        RaiseMonoException("Invalid KeyCode enum.");
    // kQuery is a pointer to a member of InputState, so the object returned by GetInputManager
    // must be an InputState or derive from it.
    return (GetInputManager().*kQuery)(key);
}

template <auto kQuery> bool QueryName(const std::string& name)
{
    const KeyCode key = StringToKey(name);
    // None doubles as the answer for an unknown name, so a script cannot query that key by name.
    if (key == KeyCode::None)
        RaiseMonoException("Input Key named: %s is unknown", name.c_str());
    return QueryCode<kQuery>(key);
}

void BindInput(ScriptApi& api)
{
    using Manager = Through<&GetInputManager>;
    using Devices = Through<&GetInputDevices>;
    // The code and name versions need distinct binding names, but "as" gives both the same script
    // name, such as GetKey. Static members have no self from the script, so Manager and Devices
    // supply the object.
    api.Class("static class Input")
        .Members({
            StaticMethod<&QueryCode<&InputState::GetKey>>("GetKeyInt(key) as GetKey"),
            StaticMethod<&QueryCode<&InputState::GetKeyDown>>("GetKeyDownInt(key) as GetKeyDown"),
            StaticMethod<&QueryCode<&InputState::GetKeyUp>>("GetKeyUpInt(key) as GetKeyUp"),
            StaticMethod<&QueryName<&InputState::GetKey>>("GetKeyString(name) as GetKey"),
            StaticMethod<&QueryName<&InputState::GetKeyDown>>("GetKeyDownString(name) as GetKeyDown"),
            StaticMethod<&QueryName<&InputState::GetKeyUp>>("GetKeyUpString(name) as GetKeyUp"),
            Manager::Property<&InputState::GetAnyKey>("anyKey"),
            Manager::Property<&InputState::GetAnyKeyThisFrame>("anyKeyDown"),
            Manager::Property<&InputState::GetInputString>("inputString"),

            Manager::Method<&InputState::GetMouseButton>("GetMouseButton(button)"),
            Manager::Method<&InputState::GetMouseButtonDown>("GetMouseButtonDown(button)"),
            Manager::Method<&InputState::GetMouseButtonUp>("GetMouseButtonUp(button)"),
            Manager::Property<&InputState::GetMousePosition>("mousePosition"),

            Manager::Method<&InputManager::GetAxis>("GetAxis(axisName)"),
            Manager::Method<&InputManager::GetAxisRaw>("GetAxisRaw(axisName)"),
            Manager::Method<&InputManager::GetButton>("GetButton(buttonName)"),
            Manager::Method<&InputManager::GetButtonDown>("GetButtonDown(buttonName)"),
            Manager::Method<&InputManager::GetButtonUp>("GetButtonUp(buttonName)"),

            Devices::Method<&InputDevices::ResetInputAxes>("ResetInputAxes()"),
            Devices::Method<&InputDevices::GetJoystickNames>("GetJoystickNames()"),
        });
}

const BindingGroup kGroup(BindInput);

} // namespace
} // namespace Vorna
