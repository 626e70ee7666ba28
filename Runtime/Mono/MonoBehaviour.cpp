/*
 * Takes a script component through its life: binds a managed instance to the native object, then
 * passes the engine's callbacks on through a table of methods. Transfer reads the script
 * reference, SetScript builds the instance, and only then can the script's own fields be read.
 * OnAfterLoad wakes it, at once or in a pass of delayed calls, while AddToManager and
 * RemoveFromManager join and leave the update lists around OnEnable and OnDisable. m_AwakeCalled
 * and m_StartCalled keep Awake and Start from running twice, since several paths lead to both.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/ImageEffects/SpecialPassHost.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoPassScript.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoScriptHost.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptGUI.h"
#include "Runtime/Mono/ScriptImageFilter.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Mono/ScriptRenderHook.h"
#include "Runtime/Mono/ScriptTerrainCulling.h"
#include "Runtime/Mono/ScriptWrappers.h"

namespace Vorna {
namespace {

// Within a pass of delayed calls every Awake precedes every Start, and those precede all else.
constexpr float kAwakeDelay = -1000;
constexpr float kStartDelay = -10;

MonoScriptHost gHost;

// Stands in for the script's table while there is no instance, so m_Methods is never null and a
// lookup simply finds nothing.
const ScriptMethods* GetNoMethods()
{
    static const ScriptMethods kNone;
    return &kNone;
}

// True only when the managed handler ran, didn't throw itself and returned a boxed true. A missing
// handler, a second exception or a null result all leave the exception unclaimed.
bool EndGUIFromException(MonoObject* exception)
{
    MonoMethod* end = GetCommonScriptingClasses().endGUIFromException;
    if (!end)
        return false;
    void* arguments[] = {exception};
    MonoObject* secondException = nullptr;
    MonoObject* handled = MonoRuntimeInvokeProfiled(end, nullptr, arguments, &secondException);
    return !secondException && handled && *static_cast<uint8_t*>(mono_object_unbox(handled)) != 0;
}

void ScheduleForNextPass(DelayedCallback callback, const Object& object, float delay)
{
    ScheduleDelayedCall(callback, object.GetInstanceID(), delay, nullptr, 0, nullptr,
                        DelayedCallMode::BeforeFixedSteps | DelayedCallMode::AfterFixedStepOrUpdate);
}

} // namespace

VORNA_REGISTER_CLASS(MonoBehaviour);

void MonoBehaviour::InitializeClass()
{
    RegisterDefaultMessageCallback(kClassID, HandleScriptMessage, CanHandleScriptMessage);
    SetScriptComponentHost(&gHost);
    SetScriptHeap(&gHost);
    SetPassScriptFactory(CreateMonoPassScript);
    SetTerrainCullingCalls(GetScriptTerrainCullingCalls());
}

void MonoBehaviour::CleanupClass()
{
    SetScriptComponentHost(nullptr);
    SetScriptHeap(nullptr);
    SetPassScriptFactory(nullptr);
    SetTerrainCullingCalls({});
}

MonoBehaviour::MonoBehaviour(ObjectCreation creation) : Super(creation), m_Methods(GetNoMethods()) {}

MonoBehaviour::~MonoBehaviour()
{
    // A script component has had its OnDisable when it was deactivated, and gets no OnDestroy.
    if (IsScriptAsset() && std::exchange(m_AwakeCalled, false)) {
        MonoMethod* onDestroy = GetCallback(ScriptCallback::OnDestroy);
        CallMethodInactive(GetCallback(ScriptCallback::OnDisable));
        CallMethodInactive(onDestroy);
    }
    // Only the lists are left here. RemoveFromManager would also call OnDisable, which a woken
    // component has already had.
    if (IsAddedToManager())
        LeaveUpdates();
    ReleaseInstance();
    StopAllCoroutines();
}

template <class Visitor> void MonoBehaviour::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    // Read into a copy, because SetScript compares against m_Script: reading straight into the
    // member would make the script look unchanged, and no instance would be created. When writing,
    // the copy equals the member and SetScript returns at once.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script", MetaFlags::NeverRemap | MetaFlags::Structural);
    transfer.Transfer(m_Name, "m_Name", MetaFlags::Hidden);
    transfer.Align();

    const LazyPtr<MonoBehaviour> self(this);
    SetScript(script);
    // The script's constructor ran inside SetScript and may have destroyed the behaviour. Without
    // an instance there is no object to take the fields, so they are skipped.
    if (self.GetIfResolved() && GetInstance())
        TransferScriptFields(*GetInstance(), transfer);
}

const std::string& MonoBehaviour::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetName() : m_Name;
}

void MonoBehaviour::SetName(std::string_view name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->SetName(name);
    m_Name = name;
    SetDirty();
}

void MonoBehaviour::SetScript(PPtr<MonoScript> script, MonoObject* instance)
{
    // Stores the new script and compares the old one with it in one step. With the same script, an
    // instance passed in is ignored too.
    if (std::exchange(m_Script, script) == script)
        return;
    const LazyPtr<MonoBehaviour> self(this);
    // The old script leaves the updates and gets its OnDisable while its instance still exists.
    // The new one joins below, once its own instance is there.
    if (IsAddedToManager())
        RemoveFromManager();
    if (self.GetIfResolved())
        CreateInstance(instance);
    if (self.GetIfResolved() && IsAddedToManager())
        AddToManager();
}

std::string MonoBehaviour::GetScriptClassName() const
{
    const MonoScript* script = m_Script;
    return script ? script->GetScriptClassName() : "";
}

bool MonoBehaviour::IsScriptAsset() const
{
    return GetInstance() && m_Kind != ScriptKind::Behaviour;
}

void MonoBehaviour::CreateInstance(MonoObject* instance)
{
    ReleaseInstance();
    StopAllCoroutines();

    // Uses the thread-safe lookup because the loader thread also gets here when it reads a
    // behaviour.
    const auto* script = dynamic_pptr_cast<MonoScript*>(InstanceIDToObjectThreadSafe(m_Script.GetInstanceID()));
    if (!script)
        return;
    // Class and kind are kept even if no instance follows, so a caller can still ask what the
    // script was. The method table stays empty until the end.
    m_ScriptClass = script->GetClass();
    m_Kind = script->GetKind();
    if (!IsUsable(m_Kind) || (IsAbstractClass(m_ScriptClass) && !gHost.AllowsAbstractScripts()))
        return;

    // A class whose static constructor throws gives no objects.
    MonoObject* wrapper = instance ? instance : mono_object_new(mono_domain_get(), m_ScriptClass);
    if (!wrapper)
        return;
    BindScriptObject(*wrapper, *this);

    const LazyPtr<MonoBehaviour> self(this);
    // A given instance counts as constructed already. When the constructor throws, the error is
    // logged and the instance is used all the same.
    if (MonoObject* exception = instance ? nullptr : InvokeDefaultConstructor(*wrapper))
        LogMonoException(exception, self.GetIfResolved());
    // Set last, so a callback or message that arrives while the constructor runs finds no method
    // and is dropped.
    if (self.GetIfResolved() && GetInstance())
        m_Methods = &script->GetMethods();
}

void MonoBehaviour::ReleaseInstance()
{
    ReleaseScriptIDList(m_GUIIDsHandle);
    // Scripts may hold the managed object long after this; an ID of 0 makes it equal null to them
    // instead of leading back to this behaviour.
    if (MonoObject* instance = GetInstance())
        static_cast<ObjectWrapper*>(instance)->instanceID = 0;
    SetScriptObject(nullptr);
    m_ScriptClass = nullptr;
    m_Methods = GetNoMethods();
    m_Kind = ScriptKind::Unresolved;
}

void MonoBehaviour::OnAfterLoad(LoadMode mode)
{
    const LazyPtr<MonoBehaviour> self(this);
    Super::OnAfterLoad(mode);
    if (GameObject* gameObject = self.GetIfResolved() ? GetGameObjectPtr() : nullptr)
        gameObject->UpdateCallbackMask();
    if (self.GetIfResolved() && GetInstance() && !m_AwakeCalled)
        Wake(mode);
    // OnValidate is left out for a plain load from disk. A component also needs its game object by
    // now, which a script asset never has to wait for.
    if (self.GetIfResolved() && !HasAny(mode, LoadMode::FromDisk) && (IsScriptAsset() || GetGameObjectPtr()))
        CallMethodInactive(GetCallback(ScriptCallback::OnValidate));
}

// An active copy is woken at once, so its Awake has run when the load returns. Any other active
// behaviour waits for the next pass, where its delay of -1000 puts it before a Start at -10. An
// inactive script asset is woken here, OnEnable first and then Awake. An inactive component gets
// nothing, and m_AwakeCalled stays false until ActivateComponent or AddToManager calls CallAwake.
void MonoBehaviour::Wake(LoadMode mode)
{
    if (IsActive() && HasAny(mode, LoadMode::Copied)) {
        CallAwake();
    } else if (IsActive()) {
        const DelayedCallback awake = [](Object* object, void*) { static_cast<MonoBehaviour*>(object)->CallAwake(); };
        ScheduleForNextPass(awake, *this, kAwakeDelay);
    } else if (IsScriptAsset()) {
        const LazyPtr<MonoBehaviour> self(this);
        m_AwakeCalled = true;
        CallMethodInactive(GetCallback(ScriptCallback::OnEnable));
        if (self.GetIfResolved())
            CallMethodInactive(GetCallback(ScriptCallback::Awake));
    }
}

void MonoBehaviour::CallAwake()
{
    if (m_AwakeCalled || !GetInstance() || !IsActive())
        return;
    // Set before the call, so an Awake that leads back here, by enabling the behaviour for
    // example, doesn't run again. A delayed call that comes after another path has woken the
    // script ends at the check above.
    m_AwakeCalled = true;
    CallMethodInactive(GetCallback(ScriptCallback::Awake));
}

// Also true when Start ran earlier, so callers read the result as leave to go on. Without an
// instance the flag stays clear, and one created later still gets its Start.
bool MonoBehaviour::CallStartOnce()
{
    if (!GetInstance())
        return false;
    if (std::exchange(m_StartCalled, true))
        return true;

    const LazyPtr<MonoBehaviour> self(this);
    // Main runs before Start. Both go through CallMethod rather than CallMethodInactive, so either
    // may be a coroutine.
    for (const ScriptCallback callback : {ScriptCallback::Main, ScriptCallback::Start}) {
        if (MonoMethod* method = GetCallback(callback))
            CallMethod(method);
        if (!self.GetIfResolved())
            return false;
    }
    return true;
}

void MonoBehaviour::CallStartDelayed(Object* behaviour, void*)
{
    static_cast<MonoBehaviour*>(behaviour)->CallStartOnce();
}

void MonoBehaviour::ResetForNewComponent()
{
    if (!IsWorldPlaying())
        CallMethodByName("Reset");
}

void MonoBehaviour::ActivateComponent(ActivationMode mode)
{
    const LazyPtr<MonoBehaviour> self(this);
    Super::ActivateComponent(mode);
    if (self.GetIfResolved() && mode == ActivationMode::Default)
        CallAwake();
}

void MonoBehaviour::DeactivateComponent(ActivationMode mode)
{
    // Stopped before the base class deactivates, so no coroutine is left to step by the time
    // OnDisable can run.
    if (mode != ActivationMode::Internal)
        StopAllCoroutines();
    Super::DeactivateComponent(mode);
}

void MonoBehaviour::AddToManager()
{
    // The delayed call gives a script its Start even if it has no Update. If a frame callback
    // comes first, CallStartOnce has set the flag and the delayed call does nothing.
    if (HasStart() && !m_StartCalled)
        ScheduleForNextPass(CallStartDelayed, *this, kStartDelay);
    JoinUpdates();

    const LazyPtr<MonoBehaviour> self(this);
    const auto isStillAdded = [&self] { return self.GetIfResolved() && self->IsAddedToManager(); };
    if (GetCallback(ScriptCallback::OnEnable)) {
        // Awake may still be waiting in the delayed pass, and it has to precede OnEnable. It can
        // also disable or destroy the behaviour, so both are checked before going on.
        CallAwake();
        if (isStillAdded())
            CallMethodIfActive(GetCallback(ScriptCallback::OnEnable));
    }
    // Last, since those two may add the camera, or render with it before the effect is ready.
    if (isStillAdded() && GetCallback(ScriptCallback::OnRenderImage))
        m_ImageFilter = std::make_unique<ScriptImageFilter>(*this);
}

void MonoBehaviour::RemoveFromManager()
{
    LeaveUpdates();
    // Before OnDisable, which may enable the behaviour again and so schedule a Start that must stay.
    if (auto* delayedCalls = FindManager<DelayedCallManager>(); delayedCalls && HasStart() && !m_StartCalled)
        delayedCalls->CancelCallDelayed(GetInstanceID(), CallStartDelayed);
    // A script that was never woken had no OnEnable either, so it gets no OnDisable.
    if (m_AwakeCalled)
        CallMethodInactive(GetCallback(ScriptCallback::OnDisable));
}

// Joins only the lists whose callback the script has, so a script without Update costs nothing in
// the Update pass.
void MonoBehaviour::JoinUpdates()
{
    if (GetCallback(ScriptCallback::Update))
        JoinBehaviourManager<BehaviourManager>(*this);
    if (GetCallback(ScriptCallback::FixedUpdate))
        JoinBehaviourManager<FixedBehaviourManager>(*this);
    if (GetCallback(ScriptCallback::LateUpdate))
        JoinBehaviourManager<LateBehaviourManager>(*this);
    if (GetCallback(ScriptCallback::OnRenderObject) || GetCallback(ScriptCallback::OnPreCullObject))
        m_RenderHook = std::make_unique<ScriptRenderHook>(*this);
    if (GUIScriptRegistry* registry = GetGUIScriptRegistry(); registry && GetCallback(ScriptCallback::OnGUI))
        registry->AddGUIScript(this);
}

// Asks for no callbacks, unlike JoinUpdates, so leaving doesn't depend on what the method table
// holds now.
void MonoBehaviour::LeaveUpdates()
{
    LeaveBehaviourManager<BehaviourManager>(*this);
    LeaveBehaviourManager<FixedBehaviourManager>(*this);
    LeaveBehaviourManager<LateBehaviourManager>(*this);
    if (GUIScriptRegistry* registry = GetGUIScriptRegistry())
        registry->RemoveGUIScript(this);
    m_RenderHook.reset();
    m_ImageFilter.reset();
}

CallbackMask MonoBehaviour::GetCallbackMask()
{
    constexpr std::pair<MessageID, CallbackMask> kNeeds[] = {
        {MessageID::OnCollisionEnter, CallbackMask::CollisionEnterOrExit},
        {MessageID::OnCollisionExit, CallbackMask::CollisionEnterOrExit},
        {MessageID::OnCollisionStay, CallbackMask::CollisionStay},
        {MessageID::OnWillRenderObject, CallbackMask::WillRenderObject},
    };
    // Collision enter and exit share one flag: a script with OnCollisionExit and OnCollisionStay
    // gives CollisionEnterOrExit and CollisionStay combined.
    CallbackMask mask = CallbackMask::None;
    for (const auto& [message, need] : kNeeds) {
        if ((*m_Methods)[message])
            mask |= need;
    }
    return mask;
}

void MonoBehaviour::Update()
{
    CallFrameCallback(ScriptCallback::Update);
}

void MonoBehaviour::FixedUpdate()
{
    CallFrameCallback(ScriptCallback::FixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallFrameCallback(ScriptCallback::LateUpdate);
}

void MonoBehaviour::CallFrameCallback(ScriptCallback callback)
{
    // The first frame callback runs Start itself if the delayed call hasn't come yet. When Start
    // destroys the behaviour, CallStartOnce gives false and no member is touched; when it only
    // deactivates it, CallMethodIfActive drops the callback.
    if (m_StartCalled || CallStartOnce())
        CallMethodIfActive(GetCallback(callback));
}

void MonoBehaviour::CallMethodIfActive(MonoMethod* method)
{
    if (IsActive())
        CallMethodInactive(method);
}

// Runs the method whether or not the behaviour is active, which OnDisable and OnValidate need. The
// result is dropped, so an enumerator returned here never becomes a coroutine.
void MonoBehaviour::CallMethodInactive(MonoMethod* method)
{
    if (method && GetInstance())
        InvokeLogged(method, GetInstance(), nullptr, this);
}

bool MonoBehaviour::DoGUI(InputEvent& event, int32_t layoutType, bool windowsFlag, int32_t skinMode)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    MonoObject* instance = GetInstance();
    MonoMethod* onGUI = GetCallback(ScriptCallback::OnGUI);
    if (!instance || !onGUI)
        return false;
    MonoObject* eventObject = CreateScriptEvent(event);
    if (!eventObject)
        return false;
    if (m_GUIIDsHandle == 0)
        m_GUIIDsHandle = CreateScriptIDList(m_GUIIDs);
    // The managed list stays alive on the stack should OnGUI destroy the behaviour.
    MonoObject* ids = GetScriptIDList(m_GUIIDsHandle);

    const LazyPtr<MonoBehaviour> self(this);
    int32_t instanceID = GetInstanceID();
    MonoObject* exception = nullptr;
    if (common.beginGUI) {
        // Mono takes the address of a value argument but the object itself for a reference, hence
        // the mix. The addressed locals must live until the call returns.
        void* arguments[] = {eventObject, &skinMode, &instanceID, ids};
        MonoRuntimeInvokeProfiled(common.beginGUI, nullptr, arguments, &exception);
    }
    // When the begin call threw, OnGUI is skipped and its exception is handled below like one from
    // OnGUI.
    if (!exception)
        MonoRuntimeInvokeProfiled(onGUI, instance, nullptr, &exception);

    if (exception) {
        // The managed GUI unwinds its own state; what it does not claim is the script's error.
        if (!EndGUIFromException(exception))
            LogMonoException(exception, self.GetIfResolved());
        // The end call is skipped as well, and the event counts as unused even when the managed
        // GUI claimed the exception.
        return false;
    }
    if (common.endGUI) {
        MonoBool windows = windowsFlag;
        void* arguments[] = {&layoutType, &windows, ids};
        MonoRuntimeInvokeProfiled(common.endGUI, nullptr, arguments, &exception);
        if (exception) {
            LogMonoException(exception, self.GetIfResolved());
            return false;
        }
    }
    // Read from the managed event, since a control marks that one as used and not the native event
    // passed in.
    return GetEventRecord(*eventObject).type == InputEventType::Used;
}

} // namespace Vorna
