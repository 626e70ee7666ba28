#pragma once

#include "Runtime/BaseClasses/DelayedSet.h"
#include "Runtime/GuiState/InputEvent.h"
#include "Runtime/Mono/ScriptGUI.h"

#include <deque>
#include <iosfwd>
#include <vector>

namespace Vorna {

/// Feeds the scripts' OnGUI: queues the window's input events between frames, and sends each of them, then one
/// repaint a frame, to the scripts with an OnGUI in the order of their GUI depth, a layout pass before every event, the
/// in-game windows placed among them. Scripts may destroy one another from OnGUI: the manager holds instance ids.
/// Main thread only.
class GUIManager final : public GUIScriptRegistry {
public:
    /// Engine start-up and shut-down.
    static void Initialize();
    static void Cleanup();

    void AddGUIScript(MonoBehaviour* script) override;
    void RemoveGUIScript(MonoBehaviour* script) override;

    /// For every event from the window. Mouse moves only become the last event, which the repaint carries.
    void QueueEvent(const InputEvent& event);
    /// Once a frame, after the fixed steps.
    void ProcessInputEvents();
    /// Once a frame after the cameras, and for a redraw while paused.
    void Repaint();
    void DoGUIEvent(InputEvent& event, bool isInputEvent);
    /// The in-game windows' pass; true when they used the event.
    bool BeginGUI(InputEvent& event);

    int32_t GetDepth() const { return m_Depth; }
    void SetDepth(int32_t depth) { m_Depth = depth; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetMouseUsed(bool used) { m_MouseUsed = used; }
    void SetWindowsAteLastEvent(bool ate) { m_WindowsAteLastEvent = ate; }
    void SetHasKeyboardControl(bool has) { m_HasKeyboardControl = has; }
    int32_t GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int32_t direction) { m_KeyboardDirection = direction; }
    int32_t GetKeyboardScriptInstanceID() const { return m_KeyboardScriptInstanceID; }
    void SetKeyboardScriptInstanceID(int32_t instanceID) { m_KeyboardScriptInstanceID = instanceID; }
    /// Real time in seconds of the last button or key press; the text cursor blinks from it.
    float GetLastInputTime() const { return m_LastInputTime; }
    /// False outside a script's GUI call.
    bool CurrentScriptHasKeyboardFocus() const;
    size_t GetQueuedEventCount() const { return m_EventQueue.size(); }

    /// The frame's "Events" block of the reproduction log: the queued events and the last one. Reading replaces the
    /// queue, so that events from the window do not reach a played-back run.
    void WriteEventsToLog(std::ostream& out);
    void ReadEventsFromLog(std::istream& in);

private:
    struct SortedScript {
        int32_t depth;
        int32_t instanceID;
    };

    void LayOut(InputEvent& event);
    void ChooseKeyboardScript();
    /// False when the script is gone.
    bool CallScript(int32_t instanceID, InputEvent& event, bool windowsFlag, bool& used);
    void DispatchFrontToBack(InputEvent& event, InputEventType type);
    void DispatchBackToFront(InputEvent& event);

    DelayedSet m_GUIScripts;
    std::deque<InputEvent> m_EventQueue;
    int32_t m_Depth = 1;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    std::vector<SortedScript> m_SortedScripts;
    bool m_HasKeyboardControl = false;
    int32_t m_KeyboardDirection = 0;
    float m_LastInputTime = 0;
    InputEvent m_LastEvent;
    int32_t m_KeyboardScriptInstanceID = 0;
    int32_t m_CurrentScript = 0; ///< The instance id of the script whose OnGUI runs, 0 between calls.
};

/// Null before start-up and after shut-down.
GUIManager* GetGUIManager();

} // namespace Vorna
