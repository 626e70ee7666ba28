#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Input/KeyNames.h"

#include <algorithm>

namespace Vorna {
namespace {

template <class Visitor>
void TransferText(Visitor& transfer, std::string& text, const char* name, MetaFlags flags = MetaFlags::None)
{
    transfer.Transfer(text, name, flags);
    transfer.Align();
}

/// A key is stored by its name.
template <class Visitor>
void TransferKey(Visitor& transfer, KeyCode& key, const char* name, MetaFlags flags = MetaFlags::None)
{
    std::string keyName(KeyToString(key));
    TransferText(transfer, keyName, name, flags);
    if constexpr (Visitor::kIsReading)
        key = StringToKey(keyName);
}

} // namespace

template <class Visitor> void InputAxis::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    TransferText(transfer, m_Name, "m_Name");
    TransferText(transfer, descriptiveName, "descriptiveName");
    TransferText(transfer, descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeButton, "negativeButton", MetaFlags::Simple);
    TransferKey(transfer, positiveButton, "positiveButton", MetaFlags::Simple);
    TransferKey(transfer, altNegativeButton, "altNegativeButton");
    TransferKey(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", MetaFlags::Simple);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", MetaFlags::Simple);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class Visitor> void InputManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", MetaFlags::Simple);
}

VORNA_REGISTER_CLASS(InputManager);

void InputManager::ProcessInput()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0;
    ResetDevices();
}

template <class Reading> float InputManager::GetLargest(std::string_view name, Reading reading) const
{
    float largest = 0;
    for (const InputAxis& axis : m_Axes) {
        const float value = std::invoke(reading, axis);
        if (std::abs(value) > std::abs(largest) && axis.m_Name == name)
            largest = value;
    }
    return largest;
}

float InputManager::GetAxis(std::string_view name) const
{
    return GetLargest(name, &InputAxis::value);
}

float InputManager::GetAxisRaw(std::string_view name) const
{
    return GetLargest(name, &InputAxis::GetRawReading);
}

bool InputManager::GetButton(std::string_view name) const
{
    return std::ranges::any_of(m_Axes, [&](const InputAxis& axis) {
        return axis.m_Name == name &&
               std::ranges::any_of(axis.GetButtons(), [this](KeyCode key) { return GetKey(key); });
    });
}

bool InputManager::HasButtonChanged(std::string_view name, bool (InputState::*hasChanged)(KeyCode) const) const
{
    return std::ranges::any_of(m_Axes, [&](const InputAxis& axis) {
        return axis.type == InputAxisType::KeyOrMouseButton && axis.m_Name == name &&
               std::ranges::any_of(axis.GetButtons(), std::bind_front(hasChanged, this));
    });
}

bool InputManager::GetButtonDown(std::string_view name) const
{
    return HasButtonChanged(name, &InputState::GetKeyDown);
}

bool InputManager::GetButtonUp(std::string_view name) const
{
    return HasButtonChanged(name, &InputState::GetKeyUp);
}

} // namespace Vorna
