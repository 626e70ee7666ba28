#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoTypes.h"

#include <array>
#include <map>
#include <string>

namespace Vorna {

/// The methods that the engine calls on a script by their fixed names.
enum class ScriptCallback : uint8_t {
    Update,
    LateUpdate,
    FixedUpdate,
    Awake,
    PlainStart, ///< Start, unless it is a coroutine.
    PlainMain,  ///< Main, unless it is a coroutine.
    OnRenderObject,
    OnPreCullObject,
    PreRender,
    PostRender,
    OnEnable,
    OnDisable,
    Start,
    Main,
    OnRenderImage,
    OnDrawGizmos,
    OnSceneGUI,
    OnGUI,
    OnValidate,
    OnSerializeNetworkView,
    OnNetworkInstantiate,
    OnDestroy,
};

inline constexpr size_t kScriptCallbackCount = static_cast<size_t>(ScriptCallback::OnDestroy) + 1;

/// The instance methods of a script class, inherited ones included, sorted out once so that no call needs a search.
/// A callback or message handler that is absent or has the wrong form is null.
class ScriptMethods {
public:
    ScriptMethods() = default;
    /// Tells the author about each method of the wrong form, with the script as the context.
    ScriptMethods(MonoClass* scriptClass, const Object& script);

    MonoMethod* operator[](ScriptCallback callback) const { return m_Callbacks[static_cast<size_t>(callback)]; }
    MonoMethod* operator[](MessageID message) const { return m_Messages[static_cast<size_t>(message)]; }

    /// Whatever its form. The most derived class wins, and there the first overload.
    MonoMethod* Find(std::string_view name) const;

private:
    std::array<MonoMethod*, kScriptCallbackCount> m_Callbacks{};
    std::array<MonoMethod*, kMessageCount> m_Messages{};
    std::map<std::string, MonoMethod*, std::less<>> m_ByName;
};

} // namespace Vorna
