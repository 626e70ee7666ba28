#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace Vorna {

class Object;
struct Collision;
struct ScriptObject;

/// Every message that can be sent to a game object, numbered in name order.
enum class MessageID : uint8_t {
    ForceRecreateCollider,
    OnApplicationPause,
    OnApplicationQuit,
    OnBecameInvisible,
    OnBecameVisible,
    OnCollisionEnter,
    OnCollisionExit,
    OnCollisionStay,
    OnConnectedToServer,
    OnControllerColliderHit,
    OnControllerControllerHit,
    OnDidAddComponent,
    OnDidModifyMesh,
    OnDidModifyMeshBounds,
    OnDidModifyMeshDelete,
    OnDidModifyMeshValidity,
    OnDidRemoveComponent,
    OnDisconnectedFromMasterServer,
    OnDisconnectedFromServer,
    OnFailedToConnect,
    OnFailedToConnectToMasterServer,
    OnJointBreak,
    OnLayersChanged,
    OnLevelWasLoaded,
    OnMasterServerEvent,
    OnParticleCollision,
    OnPlayerConnected,
    OnPlayerDisconnected,
    OnPostRender,
    OnPreCull,
    OnPreRender,
    OnServerInitialized,
    OnTerrainChanged,
    OnTransformChanged,
    OnTriggerEnter,
    OnTriggerExit,
    OnTriggerStay,
    OnWillRenderObject,
};

inline constexpr size_t kMessageCount = static_cast<size_t>(MessageID::OnWillRenderObject) + 1;

enum class MessageAudience : uint8_t {
    EngineOnly,
    Scripts, ///< A script may receive it too, in the method of the message's name.
};

enum class MessageParameter : uint8_t {
    None,
    Bool,
    Int,
    Float,
    Component,
    Collider,
    GameObject,
    Collision,
    ScriptObject
};

struct MessageIdentifier {
    MessageID id;
    const char* name;
    MessageAudience audience;
    MessageParameter parameter = MessageParameter::None;
    const char* scriptParameterClass = nullptr; ///< What a script gets the parameter as, if not as the native type.
};

/// Indexed by message id.
std::span<const MessageIdentifier, kMessageCount> GetMessageIdentifiers();
const MessageIdentifier& GetMessageIdentifier(MessageID message);

/// The argument that goes with a message. Components, colliders and game objects all travel as `Object*`.
using MessageData = std::variant<std::monostate, bool, int32_t, float, Object*, const Collision*, ScriptObject*>;

} // namespace Vorna
