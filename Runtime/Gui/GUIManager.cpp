/*
 * Collects input events between frames and plays them to the scripts' OnGUI. DoGUIEvent carries
 * every event: it applies waiting registrations, runs a layout pass in which the scripts report
 * their depth, sorts them, chooses the one with the keyboard and only then sends the event itself.
 * Input goes from the lowest depth up and stops at the first user; a repaint goes the other way
 * and reaches every script. Scripts are kept as instance ids and looked up again before each call,
 * since any call may destroy others. One manager exists between Initialize and Cleanup.
 */
#include "Runtime/Gui/GUIManager.h"

#include "Runtime/Reproduction/ReproductionLog.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GuiState/GUIState.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <algorithm>
#include <memory>
#include <span>

namespace Vorna {
namespace {

constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kBackTabCharacter = 25;
/// What the manager asks of every script's GUI pass.
constexpr int32_t kLayoutType = 1;
constexpr int32_t kGameSkin = 0;

constinit std::unique_ptr<GUIManager> gManager;

// Releases of a mouse button count, but releases of a key, drags and wheel turns do not.
bool IsButtonOrKeyPress(InputEventType type)
{
    return type == InputEventType::MouseDown || type == InputEventType::MouseUp || type == InputEventType::KeyDown;
}

bool IsButtonEvent(InputEventType type)
{
    return type == InputEventType::MouseDown || type == InputEventType::MouseUp;
}

// Gives -1 for backwards, 1 for forwards and 0 for no tab. The test is on the character, so a
// key-down that names the Tab key by key code alone gives 0. Shift decides the direction,
// whichever of the two characters came.
int32_t GetTabDirection(const InputEvent& event)
{
    if (event.type != InputEventType::KeyDown ||
        (event.character != kTabCharacter && event.character != kBackTabCharacter))
        return 0;
    return (event.modifiers & kModifierShift) ? -1 : 1;
}

MonoBehaviour* FindScript(int32_t instanceID)
{
    return instanceID == 0 ? nullptr : PPtr<MonoBehaviour>(instanceID).Get();
}

/// Logs what the managed GUI throws; the dispatch goes on.
void CallGUIMethod(MonoMethod* method, void** arguments)
{
    if (!method)
        return;
    // The methods called here are static, so the invoke gets no target object.
    MonoObject* exception = nullptr;
    MonoRuntimeInvokeProfiled(method, nullptr, arguments, &exception);
    if (exception)
        LogMonoException(exception);
}

} // namespace

GUIManager* GetGUIManager()
{
    return gManager.get();
}

void GUIManager::Initialize()
{
    gManager = std::make_unique<GUIManager>();
    SetGUIScriptRegistry(gManager.get());
}

void GUIManager::Cleanup()
{
    // The registry has to let go of the manager first, or it would hold a pointer to a destroyed
    // object.
    SetGUIScriptRegistry(nullptr);
    gManager.reset();
}

void GUIManager::AddGUIScript(MonoBehaviour* script)
{
    m_GUIScripts.Add(script ? script->GetInstanceID() : 0);
}

void GUIManager::RemoveGUIScript(MonoBehaviour* script)
{
    m_GUIScripts.Remove(script ? script->GetInstanceID() : 0);
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    // However many moves come in a frame, just the newest survives, and none of them reaches a
    // script as an event of its own.
    if (event.type == InputEventType::MouseMove) {
        m_LastEvent = event;
        return;
    }
    // Dropped before m_LastEvent is set, so an ignored event cannot disturb the position that the
    // repaint carries.
    if (event.type == InputEventType::Ignore)
        return;
    if (IsButtonOrKeyPress(event.type) && !IsReproductionActive())
        m_LastInputTime = static_cast<float>(GetTimeManager().GetRealtime());
    m_LastEvent = event;
    m_EventQueue.push_back(event);
}

namespace {

/// Type, mouse position and delta, button, modifiers, pressure, click count, character, key code: each a value and a
/// blank. Neither the reserved values nor the command name are kept.
void WriteEvent(std::ostream& out, InputEvent& event)
{
    // ReadEvent takes the values back by position alone, so the order here and there must change
    // together.
    WriteReproductionInt(out, static_cast<int32_t>(event.type));
    WriteReproductionFloat(out, event.mousePosition.x);
    WriteReproductionFloat(out, event.mousePosition.y);
    WriteReproductionFloat(out, event.delta.x);
    WriteReproductionFloat(out, event.delta.y);
    WriteReproductionInt(out, event.button);
    WriteReproductionInt(out, event.modifiers);
    WriteReproductionFloat(out, event.pressure);
    WriteReproductionInt(out, event.clickCount);
    WriteReproductionInt(out, event.character);
    // Written as unsigned, so a negative key code such as -1 goes out as 65535; ReadEvent's two
    // casts turn it back into -1.
    WriteReproductionInt(out, static_cast<uint16_t>(event.keyCode));
}

void ReadEvent(std::istream& in, InputEvent& event)
{
    event.type = static_cast<InputEventType>(static_cast<int32_t>(ReadReproductionInt(in)));
    event.mousePosition.x = ReadReproductionFloat(in);
    event.mousePosition.y = ReadReproductionFloat(in);
    event.delta.x = ReadReproductionFloat(in);
    event.delta.y = ReadReproductionFloat(in);
    event.button = static_cast<int32_t>(ReadReproductionInt(in));
    event.modifiers = static_cast<int32_t>(ReadReproductionInt(in));
    event.pressure = ReadReproductionFloat(in);
    event.clickCount = static_cast<int32_t>(ReadReproductionInt(in));
    event.character = static_cast<uint16_t>(ReadReproductionInt(in));
    event.keyCode = static_cast<int16_t>(static_cast<uint16_t>(ReadReproductionInt(in)));
}

/// The shortest an event can be in the log: eleven one-digit values with their blanks.
constexpr size_t kShortestLoggedEvent = 22;

} // namespace

void GUIManager::WriteEventsToLog(std::ostream& out)
{
    out << "Events\n" << m_EventQueue.size() << '\n';
    for (InputEvent& event : m_EventQueue)
        WriteEvent(out, event);
    // The last event follows the queued ones and is not part of the count.
    WriteEvent(out, m_LastEvent);
    out << '\n';
}

void GUIManager::ReadEventsFromLog(std::istream& in)
{
    ExpectReproductionTag(in, "Events");
    const size_t count = ReadReproductionCount(in, kShortestLoggedEvent);
    m_EventQueue.clear();
    for (size_t i = 0; i < count; ++i) {
        InputEvent event;
        ReadEvent(in, event);
        m_EventQueue.push_back(event);
    }
    // A fresh event, so that the fields the log leaves out hold their defaults and not those of
    // the former last event.
    InputEvent last;
    ReadEvent(in, last);
    m_LastEvent = last;
}

// Events queued by a script during the loop join the end and are still handled in this call. The
// current event stays at the front of the queue until its dispatch is over.
void GUIManager::ProcessInputEvents()
{
    while (!m_EventQueue.empty()) {
        // A copy, since a script may queue further events while this one is dispatched.
        InputEvent event = m_EventQueue.front();
        DoGUIEvent(event, true);
        // The dispatch may have emptied the queue, as reading a log does, and popping from an
        // empty deque is undefined.
        if (m_EventQueue.empty())
            break;
        m_EventQueue.pop_front();
    }
}

void GUIManager::Repaint()
{
    // Position, modifiers and the rest stay those of the last event. The change of type is made on
    // a copy, so m_LastEvent keeps its own.
    InputEvent repaint = m_LastEvent;
    repaint.type = InputEventType::Repaint;
    DoGUIEvent(repaint, false);
}

bool GUIManager::CurrentScriptHasKeyboardFocus() const
{
    // The test for 0 is needed because both ids are 0 when no script runs and none has the
    // keyboard, which would otherwise compare as equal.
    return m_CurrentScript != 0 && m_CurrentScript == m_KeyboardScriptInstanceID;
}

bool GUIManager::BeginGUI(InputEvent& event)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    MonoObject* eventObject = CreateScriptEvent(event);
    m_WindowsAteLastEvent = false;
    if (!eventObject)
        return false;
    MonoObject* windowIDs = GetScriptIDList(GetGUIState().windowIDsHandle);

    int32_t skinMode = kGameSkin;
    int32_t noScript = 0;
    // The two managed methods take the same four values with the last two swapped. Numbers are
    // passed by address, managed objects as they are.
    void* beginArguments[] = {eventObject, &skinMode, &noScript, windowIDs};
    CallGUIMethod(common.beginGUI, beginArguments);
    void* windowArguments[] = {eventObject, &skinMode, windowIDs, &noScript};
    CallGUIMethod(common.beginWindows, windowArguments);
    // The answer is read from the managed event object, which the window code marks as Used.
    return GetEventRecord(*eventObject).type == InputEventType::Used;
}

void GUIManager::DoGUIEvent(InputEvent& event, bool isInputEvent)
{
    static constexpr ProfilerSampleInfo kRepaintSample{"GUI.Repaint", ProfilerGroup::GUI};
    static constexpr ProfilerSampleInfo kEventSample{"GUI.ProcessEvents", ProfilerGroup::GUI};
    const ScopedProfilerSample sample(event.type == InputEventType::Repaint ? kRepaintSample : kEventSample);

    // Done before anything walks the set, as this is where waiting additions and removals take
    // effect.
    m_GUIScripts.ApplyDelayedChanges();
    if (m_GUIScripts.GetElements().empty()) {
        m_MouseUsed = false;
        return;
    }

    // Type and tab direction have to be read now, because LayOut overwrites the type with Layout.
    const InputEventType type = event.type;
    const int32_t tabDirection = GetTabDirection(event);
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // The search opens before the layout pass and closes after the dispatch, so both passes run
    // inside it.
    if (tabDirection != 0)
        CallGUIMethod(common.beginTabControlSearch, nullptr);

    LayOut(event);
    ChooseKeyboardScript();
    event.type = type;

    if (isInputEvent)
        DispatchFrontToBack(event, type);
    else
        DispatchBackToFront(event);

    if (tabDirection != 0) {
        int32_t direction = tabDirection;
        void* arguments[] = {&direction};
        CallGUIMethod(common.endTabControlSearch, arguments);
    }
}

// When the script is gone, used keeps the value it came with. m_CurrentScript is set just for the
// length of the call, which is what the keyboard focus question relies on.
bool GUIManager::CallScript(int32_t instanceID, InputEvent& event, bool windowsFlag, bool& used)
{
    MonoBehaviour* script = FindScript(instanceID);
    if (!script)
        return false;
    m_CurrentScript = instanceID;
    used = script->DoGUI(event, kLayoutType, windowsFlag, kGameSkin);
    m_CurrentScript = 0;
    return true;
}

void GUIManager::LayOut(InputEvent& event)
{
    event.type = InputEventType::Layout;
    BeginGUI(event);
    m_SortedScripts.clear();

    // Scripts that come and go meanwhile wait in the set's queue until the next dispatch.
    const std::span<const int32_t> instanceIDs = m_GUIScripts.GetElements();
    const auto registered = static_cast<int32_t>(instanceIDs.size());
    int32_t position = 1;
    for (const int32_t instanceID : instanceIDs) {
        if (!FindScript(instanceID))
            continue;
        // Every script starts from depth 1. SetDepth during its layout call changes that, and the
        // value found afterwards is the one it is sorted by.
        m_Depth = 1;
        m_HasKeyboardControl = false;
        bool used = false;
        if (CallScript(instanceID, event, position == registered, used))
            m_SortedScripts.push_back({m_Depth, instanceID});
        ++position;
    }
    // Stable, so that equal depths keep the order of the ids; an insertion sort needs no buffer, and the list is short.
    for (size_t i = 1; i < m_SortedScripts.size(); ++i) {
        // Depths 1, 0, 1 become 0, 1, 1, the two equal ones in their former order because the
        // comparison below is strict.
        const SortedScript entry = m_SortedScripts[i];
        size_t j = i;
        for (; j > 0 && m_SortedScripts[j - 1].depth > entry.depth; --j)
            m_SortedScripts[j] = m_SortedScripts[j - 1];
        m_SortedScripts[j] = entry;
    }
}

// The script with the keyboard keeps it as long as it exists and took part in this layout pass.
// Otherwise the frontmost one, with the lowest depth, gets it, or 0 when there is none.
void GUIManager::ChooseKeyboardScript()
{
    const bool keeps = m_KeyboardScriptInstanceID != 0 && FindScript(m_KeyboardScriptInstanceID) &&
                       std::ranges::find(m_SortedScripts, m_KeyboardScriptInstanceID, &SortedScript::instanceID) !=
                           m_SortedScripts.end();
    if (!keeps)
        m_KeyboardScriptInstanceID = m_SortedScripts.empty() ? 0 : m_SortedScripts.front().instanceID;
}

void GUIManager::DispatchFrontToBack(InputEvent& event, InputEventType type)
{
    // Other kinds of event leave m_MouseUsed as the last button event set it.
    if (IsButtonEvent(type))
        m_MouseUsed = false;
    const auto registered = static_cast<int32_t>(m_GUIScripts.GetElements().size());
    bool windowsDone = false;
    bool used = false;
    int32_t position = 1;
    for (const SortedScript& entry : m_SortedScripts) {
        bool windowsFlag = false;
        // The in-game windows come just before the first script with a depth above 0, or before
        // the last one. With depths -1, 0 and 1, two scripts see the event before the windows do;
        // at the default depth of 1 the windows are first.
        if (!windowsDone && (position == registered || entry.depth > 0)) {
            if (BeginGUI(event)) {
                used = true;
                break;
            }
            windowsDone = true;
            windowsFlag = true;
        }
        CallScript(entry.instanceID, event, windowsFlag, used);
        if (used)
            break;
        ++position;
    }
    if (IsButtonEvent(type))
        m_MouseUsed = used;
}

void GUIManager::DispatchBackToFront(InputEvent& event)
{
    m_MouseUsed = false;
    // The result does not matter here: a repaint is never used up and goes on to every script.
    BeginGUI(event);
    const auto registered = static_cast<int32_t>(m_GUIScripts.GetElements().size());
    const std::vector<SortedScript>& sorted = m_SortedScripts;
    bool windowsDone = false;
    int32_t position = 1;
    for (size_t i = sorted.size(); i-- > 0; ++position) {
        bool windowsFlag = false;
        // Walking depths -1, 1, 2 from the back, the script at depth 1 gets the flag, because the
        // next one, at -1, is in front of the windows.
        const bool nextIsInFront = i > 0 && sorted[i - 1].depth <= 0;
        if (!windowsDone && (position == registered || nextIsInFront)) {
            windowsFlag = true;
            windowsDone = true;
        }
        bool used = false;
        CallScript(sorted[i].instanceID, event, windowsFlag, used);
    }
}

} // namespace Vorna
