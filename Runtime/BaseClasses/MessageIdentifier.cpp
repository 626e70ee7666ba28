/*
 * Describes every message in one constant table: its name, who may receive it, and what parameter
 * it carries. Lookups use the message id directly as the index, so the rows have to stand in the
 * order of the enumeration. A check at compile time compares the rows with that order, and no
 * set-up is needed at run time.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <string_view>

namespace Vorna {
namespace {

using enum MessageID;
using enum MessageAudience;
using Parameter = MessageParameter;

// A new message needs its row at the same place as in the enumeration. Fields left out take the
// defaults of the struct: OnPostRender has no parameter. OnPlayerConnected travels as an Int, but
// names NetworkPlayer as the class a script gets.
constexpr MessageIdentifier kIdentifiers[kMessageCount] = {
    {ForceRecreateCollider, "ForceRecreateCollider", EngineOnly},
    {OnApplicationPause, "OnApplicationPause", Scripts, Parameter::Bool},
    {OnApplicationQuit, "OnApplicationQuit", Scripts},
    {OnBecameInvisible, "OnBecameInvisible", Scripts},
    {OnBecameVisible, "OnBecameVisible", Scripts},
    {OnCollisionEnter, "OnCollisionEnter", Scripts, Parameter::Collision},
    {OnCollisionExit, "OnCollisionExit", Scripts, Parameter::Collision},
    {OnCollisionStay, "OnCollisionStay", Scripts, Parameter::Collision},
    {OnConnectedToServer, "OnConnectedToServer", Scripts},
    {OnControllerColliderHit, "OnControllerColliderHit", Scripts, Parameter::ScriptObject},
    {OnControllerControllerHit, "OnControllerControllerHit", Scripts, Parameter::ScriptObject},
    {OnDidAddComponent, "OnDidAddComponent", EngineOnly, Parameter::Component},
    {OnDidModifyMesh, "OnDidModifyMesh", EngineOnly},
    {OnDidModifyMeshBounds, "OnDidModifyMeshBounds", EngineOnly},
    {OnDidModifyMeshDelete, "OnDidModifyMeshDelete", EngineOnly},
    {OnDidModifyMeshValidity, "OnDidModifyMeshValidity", EngineOnly},
    {OnDidRemoveComponent, "OnDidRemoveComponent", EngineOnly, Parameter::Component},
    {OnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", Scripts, Parameter::Int, "NetworkDisconnection"},
    {OnDisconnectedFromServer, "OnDisconnectedFromServer", Scripts, Parameter::Int, "NetworkDisconnection"},
    {OnFailedToConnect, "OnFailedToConnect", Scripts, Parameter::Int, "NetworkConnectionError"},
    {OnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", Scripts, Parameter::Int,
     "NetworkConnectionError"},
    {OnJointBreak, "OnJointBreak", Scripts, Parameter::Float},
    {OnLayersChanged, "OnLayersChanged", EngineOnly},
    {OnLevelWasLoaded, "OnLevelWasLoaded", Scripts, Parameter::Int},
    {OnMasterServerEvent, "OnMasterServerEvent", Scripts, Parameter::Int, "MasterServerEvent"},
    {OnParticleCollision, "OnParticleCollision", Scripts, Parameter::GameObject},
    {OnPlayerConnected, "OnPlayerConnected", Scripts, Parameter::Int, "NetworkPlayer"},
    {OnPlayerDisconnected, "OnPlayerDisconnected", Scripts, Parameter::Int, "NetworkPlayer"},
    {OnPostRender, "OnPostRender", Scripts},
    {OnPreCull, "OnPreCull", Scripts},
    {OnPreRender, "OnPreRender", Scripts},
    {OnServerInitialized, "OnServerInitialized", Scripts, Parameter::Int, "NetworkPlayer"},
    {OnTerrainChanged, "OnTerrainChanged", Scripts, Parameter::Int, "TerrainChangedFlags"},
    {OnTransformChanged, "OnTransformChanged", EngineOnly, Parameter::Int},
    {OnTriggerEnter, "OnTriggerEnter", Scripts, Parameter::Collider},
    {OnTriggerExit, "OnTriggerExit", Scripts, Parameter::Collider},
    {OnTriggerStay, "OnTriggerStay", Scripts, Parameter::Collider},
    {OnWillRenderObject, "OnWillRenderObject", Scripts},
};

// Starts at 1 because each row is compared with the one before it. Equal names fail as well as
// misplaced ones.
consteval bool IsNumberedInNameOrder()
{
    for (size_t i = 1; i < kMessageCount; ++i) {
        // The `string_view` makes this compare text, not addresses. The id is tested first: if the
        // last row were left out, entry 37 would have id 0, and its null name would not be read.
        if (kIdentifiers[i].id != MessageID(i) || std::string_view(kIdentifiers[i - 1].name) >= kIdentifiers[i].name)
            return false;
    }
    return true;
}
static_assert(IsNumberedInNameOrder());

} // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const MessageIdentifier, kMessageCount> GetMessageIdentifiers()
{
    return kIdentifiers;
}

const MessageIdentifier& GetMessageIdentifier(MessageID message)
{
    // The index is not checked: the id has to be one of the enumerators.
    return kIdentifiers[static_cast<size_t>(message)];
}

} // namespace Vorna
