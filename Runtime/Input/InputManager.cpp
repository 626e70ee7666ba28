/*
 * Holds the game's axes on top of the device state inherited from InputState, and answers scripts
 * by axis name. ProcessInput brings the axes up to date from the device state, and the queries
 * then read the results. Several axes may share a name: readings take the strongest of them, and
 * buttons count if any of them does. The code also stores the axes as settings and writes a
 * frame's input to a reproduction log, which ReadReproduction must read in exactly the order in
 * which it was written.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/Application/ScreenManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Reproduction/ReproductionLog.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace Vorna {
namespace {

template <class Visitor>
void TransferText(Visitor& transfer, std::string& text, const char* name, MetaFlags flags = MetaFlags::None)
{
    // Text can have any length, so the stream is aligned after it to put the next field at a
    // regular position.
    transfer.Transfer(text, name, flags);
    transfer.Align();
}

/// A key is stored by its name.
template <class Visitor>
void TransferKey(Visitor& transfer, KeyCode& key, const char* name, MetaFlags flags = MetaFlags::None)
{
    std::string keyName(KeyToString(key));
    TransferText(transfer, keyName, name, flags);
    // Only reading turns the name back into a key; when writing, the key is left untouched.
    if constexpr (Visitor::kIsReading)
        key = StringToKey(keyName);
}

void WriteKeySet(std::ostream& out, const InputState::KeySet& keys)
{
    // The count goes first so that the reader knows where the set ends: with keys 4 and 9 down,
    // the numbers are 2, 4, 9.
    WriteReproductionInt(out, static_cast<int64_t>(keys.count()));
    for (size_t key = 0; key < keys.size(); ++key) {
        if (keys.test(key))
            WriteReproductionInt(out, static_cast<int64_t>(key));
    }
    out << '\n';
}

void ReadKeySet(std::istream& in, InputState::KeySet& keys)
{
    // The log lists only keys that are set, so whatever was set before must be cleared first.
    keys.reset();
    for (size_t i = ReadReproductionCount(in); i > 0; --i) {
        const int64_t key = ReadReproductionInt(in);
        // A number outside the set is read and then dropped, because setting it would throw, and
        // leaving it unread would shift everything that follows.
        if (key >= 0 && key < static_cast<int64_t>(keys.size()))
            keys.set(static_cast<size_t>(key));
    }
}

/// The oldest logs hold the typed text as a line of its own.
std::string ReadTextLine(std::istream& in)
{
    // Skips the line break that is still unread after the last number; otherwise getline would
    // return an empty line.
    in.get();
    std::string line;
    std::getline(in, line, '\n');
    // An empty line doesn't fail, since its line break is still extracted. Only a log that ends
    // here does.
    if (in.fail())
        ReproductionFatalError("Failed to read: Input");
    // One more character is skipped unless it is an 'E', which is left for whoever reads next.
    if (in.peek() != 'E')
        in.get();
    return line;
}

} // namespace

void InputManager::WriteReproduction(std::ostream& out)
{
    out << "Input\n";
    // Neither the number of axes nor their names are logged, so a replay needs the same axes in
    // the same order.
    for (InputAxis& axis : m_Axes) {
        WriteReproductionFloat(out, axis.value);
        WriteReproductionFloat(out, axis.rawValue);
    }
    out << '\n';
    WriteKeySet(out, m_CurrentKeyState);
    WriteKeySet(out, m_ThisFrameKeyDown);
    WriteKeySet(out, m_ThisFrameKeyUp);
    // The wheel is left out.
    WriteReproductionFloat(out, m_MouseDelta.x);
    WriteReproductionFloat(out, m_MouseDelta.y);
    WriteReproductionFloat(out, m_MousePos.x);
    WriteReproductionFloat(out, m_MousePos.y);
    WriteReproductionFloat(out, m_WindowShakeDelta.x);
    WriteReproductionFloat(out, m_WindowShakeDelta.y);
    out << '\n';
    WriteReproductionString(out, m_InputString);
    // Stays last, because logs before version 5 end without it.
    WriteReproductionInt(out, GetScreenManager().IsCursorLocked() ? 1 : 0);
}

void InputManager::ReadReproduction(std::istream& in)
{
    ExpectReproductionTag(in, "Input");
    for (InputAxis& axis : m_Axes) {
        axis.value = ReadReproductionFloat(in);
        axis.rawValue = ReadReproductionFloat(in);
    }
    ReadKeySet(in, m_CurrentKeyState);
    ReadKeySet(in, m_ThisFrameKeyDown);
    ReadKeySet(in, m_ThisFrameKeyUp);
    // The wheel isn't in the log, so z keeps the value it had.
    m_MouseDelta.x = ReadReproductionFloat(in);
    m_MouseDelta.y = ReadReproductionFloat(in);
    m_MousePos.x = ReadReproductionFloat(in);
    m_MousePos.y = ReadReproductionFloat(in);
    m_WindowShakeDelta.x = ReadReproductionFloat(in);
    m_WindowShakeDelta.y = ReadReproductionFloat(in);
    const int32_t version = GetReproductionVersion();
    // Up to version 2 the text is a bare line; later logs use the form that
    // WriteReproductionString writes.
    m_InputString = version <= 2 ? ReadTextLine(in) : ReadReproductionString(in);
    // Reading the flag from an older log would consume data that belongs to the next section.
    if (version >= 5) {
        const bool locked = ReadReproductionInt(in) != 0;
        GetScreenManager().SetCursorLock(locked);
    }
}

// The order of the calls is the stored layout, and it differs from the order of the members: the
// negative buttons come before the positive ones. The value and rawValue aren't stored, as they
// are state of the running game.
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
    // The two flags can leave the position uneven, so it is aligned before the type.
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
    // The manager passes itself as the InputState. If the frame time is 0, raw values still follow
    // the keys, while smoothed ones stand still unless snap applies.
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::ResetInputAxes()
{
    // Clearing the smoothed value too makes key axes start from rest, where they would otherwise
    // glide back at their gravity.
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0;
    ResetDevices();
}

// Takes the reading furthest from 0 among the axes of that name and keeps its sign: 0.4 from the
// keys and -0.7 from the stick give -0.7. The first axis wins a tie, and an unknown name gives 0,
// just like an axis at rest. The reading may be a data member or a member function, since
// std::invoke accepts both.
template <class Reading> float InputManager::GetLargest(std::string_view name, Reading reading) const
{
    float largest = 0;
    for (const InputAxis& axis : m_Axes) {
        const float value = std::invoke(reading, axis);
        // The magnitude is compared first, so axes at rest cost no string comparison.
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
        // Looks at the keys themselves and not at the axis value, so smoothing doesn't delay a
        // button, and the negative keys count as well.
        return axis.m_Name == name &&
               std::ranges::any_of(axis.GetButtons(), [this](KeyCode key) { return GetKey(key); });
    });
}

// The member pointer selects pressed or released, and only key axes are considered. Each key
// counts by itself: pressing the second key of a button that is already held reports it as down
// again.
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
