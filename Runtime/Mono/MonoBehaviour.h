#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GuiState/IDList.h"
#include "Runtime/Mono/MonoScript.h"

#include <memory>

namespace Vorna {

class Coroutine;
class ScriptImageFilter;
class ScriptRenderHook;
struct InputEvent;

/// The engine's half of a script component, or of a scriptable object, which has no game object. It owns one instance
/// of its script's class, stores that instance's fields after its own, and passes callbacks and messages on to it.
/// Without an instance it does nothing.
///
/// Whatever a script throws is logged and goes no further. Any call that reaches the script may destroy the behaviour.
/// Main thread only, except that the loader thread may read one, which creates its instance.
class MonoBehaviour final : public Behaviour {
    VORNA_CLASS(MonoBehaviour, Behaviour)

public:
    static void InitializeClass();
    static void CleanupClass();

    explicit MonoBehaviour(ObjectCreation creation);
    ~MonoBehaviour() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    bool IsTypeTreePerInstance() const override { return true; }

    /// That of the game object, if there is one.
    const std::string& GetName() const override;
    void SetName(std::string_view name) override;

    // The script and its instance

    PPtr<MonoScript> GetScript() const { return m_Script; }
    /// Replaces the instance, unless the script is the same: by the given one, or else by a newly constructed one.
    void SetScript(PPtr<MonoScript> script, MonoObject* instance = nullptr);
    /// Empty without a script.
    std::string GetScriptClassName() const;
    ScriptKind GetScriptKind() const { return m_Kind; }
    MonoClass* GetScriptClass() const { return m_ScriptClass; }

    /// Null when the script is missing, unusable or abstract.
    MonoObject* GetInstance() const { return GetScriptObject(); }
    /// Stops the coroutines and starts afresh. The old instance equals null from then on.
    void CreateInstance(MonoObject* instance = nullptr);
    void ReleaseInstance();

    // The engine's callbacks

    void OnAfterLoad(LoadMode mode) override;
    void ResetForNewComponent() override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;
    CallbackMask GetCallbackMask() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Calling the script

    /// Null when there is none.
    MonoMethod* FindMethod(std::string_view name) const { return m_Methods->Find(name); }
    /// With one argument, which is converted if need be, or none. A method that returns an enumerator is started as a
    /// coroutine, which is the result unless it has ended already.
    Coroutine* CallMethod(MonoMethod* method, MonoObject* argument = nullptr);
    /// Starts what a call of the method returned as a coroutine, when the method is one.
    Coroutine* TryStartCoroutine(MonoMethod* method, MonoObject* result);
    /// These two take a method without parameters, or null.
    void CallMethodIfActive(MonoMethod* method);
    void CallMethodInactive(MonoMethod* method);
    /// False when the script has no such method without parameters.
    bool CallMethodByName(std::string_view name);

    // Coroutines. They go on while the behaviour is disabled, and stop when its game object is deactivated. A start
    // runs the first step, and gives null when that was the last, or on failure, which is logged.

    /// These two give a VornaEngine.Coroutine. A null enumerator raises the null-reference exception.
    MonoObject* StartCoroutineManaged(MonoObject* enumerator);
    MonoObject* StartCoroutineByNameManaged(const std::string& name, MonoObject* argument);
    Coroutine* StartCoroutineByName(const std::string& name, MonoObject* argument);
    /// Reaches only those that the engine started by calling the method, and that wait for a frame or a time.
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();

    // Delayed calls of a method without parameters. They go on while the behaviour is disabled or inactive.

    void Invoke(std::string name, float delay) { InvokeRepeating(std::move(name), delay, 0); }
    /// A rate of 0 calls once. Raises a script error for one that is too small.
    void InvokeRepeating(std::string name, float delay, float repeatRate);
    void CancelInvoke(const std::string& name);
    void CancelAllInvokes();
    bool IsInvoking(const std::string& name) const;
    bool IsInvokingAny() const;

    // The GUI

    /// Runs OnGUI for the event between the managed GUI's begin and end; true when a control used the event. Changes
    /// to the managed event stay there. Without an instance or an OnGUI, false. May destroy the behaviour.
    bool DoGUI(InputEvent& event, int32_t layoutType, bool windowsFlag, int32_t skinMode);

private:
    friend class ScriptImageFilter;
    friend class ScriptRenderHook;

    void AddToManager() override;
    void RemoveFromManager() override;
    void JoinUpdates();
    void LeaveUpdates();

    /// Null when the script has none, or there is no instance.
    MonoMethod* GetCallback(ScriptCallback callback) const { return (*m_Methods)[callback]; }
    bool HasStart() const { return GetCallback(ScriptCallback::Start) || GetCallback(ScriptCallback::Main); }
    bool IsScriptAsset() const;

    void CallAwake();
    void Wake(LoadMode mode);
    /// False when there is no instance to go on with.
    bool CallStartOnce();
    static void CallStartDelayed(Object* behaviour, void*);
    void CallFrameCallback(ScriptCallback callback);

    static void HandleScriptMessage(Object& receiver, MessageID message, const MessageData& data);
    static bool CanHandleScriptMessage(Object& receiver, MessageID message);
    Coroutine* StartCoroutine(MonoObject* enumerator, MonoMethod* method);

    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    PPtr<MonoScript> m_Script;
    const ScriptMethods* m_Methods; ///< The script's; an empty table without an instance.
    MonoClass* m_ScriptClass = nullptr;
    ScriptKind m_Kind = ScriptKind::Unresolved;
    List<Coroutine> m_Coroutines;
    std::unique_ptr<ScriptRenderHook> m_RenderHook;
    std::unique_ptr<ScriptImageFilter> m_ImageFilter;
    std::string m_Name;
    IDList m_GUIIDs;             ///< The control ids of its OnGUI.
    uint32_t m_GUIIDsHandle = 0; ///< The managed list around them, made for the first GUI pass of an instance.
};

} // namespace Vorna
