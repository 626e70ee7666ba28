#pragma once

#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/SystemAddress.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Mono/ScriptRPCMethods.h"

#include <cstdint>
#include <string>
#include <string_view>

// Script RPCs: checking a call against the declaration of the method it names, packing its arguments, and on arrival
// unpacking them by the receiving method's signature and invoking it. A method takes part only when its class marks it
// with the RPC attribute.
//
// Every failure is logged as an error with the context object (the network view) and stops the call; nothing is sent
// for a call that fails its checks. Main thread only.

namespace Vorna {

class GameObject;
class MonoBehaviour;
class NetworkViewID;
class Object;

/// Has every script method marked with the RPC attribute, those of scripts loaded later included, registered with the
/// network manager's peer, to be received by network views. Main thread, once the manager is loaded.
void RegisterScriptRPCs();

enum class RPCMethodLookup { Failed = -1, NotDeclared = 0, Found = 1 };

/// Whether the script declares the method, and may receive it. The method found lasts until the script's class is
/// looked up again.
RPCMethodLookup FindRPCMethod(const Object& script, std::string_view name, const RPCMethod*& method,
                              const Object* context);

/// Checks the arguments against every script of the object that declares the method, and writes them once.
bool PackRPC(GameObject& gameObject, std::string_view name, NetworkKit::BitStream& stream, MonoArray* arguments,
             const Object* context);

/// With `write` false only the checks run.
bool PackRPCArguments(const RPCMethod& method, NetworkKit::BitStream& stream, MonoArray* arguments,
                      const Object* context, bool write);

/// A string of 4096 bytes or more is reported, and sent cut to its first 4095 bytes.
bool WriteRPCString(NetworkKit::BitStream& stream, MonoString* text);
/// False, with null, when the string does not decode.
bool ReadRPCString(NetworkKit::BitStream& stream, MonoString*& text);

/// Runs the method on every script of the object that declares it, each reading the same arguments from the stream's
/// present position. The timestamp is in the local clock's milliseconds.
bool ReceiveRPC(GameObject& gameObject, std::string_view name, NetworkKit::BitStream& stream,
                const NetworkKit::SystemAddress& sender, const NetworkViewID& viewID, uint32_t timestamp,
                const Object* context);

bool UnpackAndInvokeRPC(MonoBehaviour& script, const RPCMethod& method, NetworkKit::BitStream& stream,
                        const NetworkKit::SystemAddress& sender, const NetworkViewID& viewID, uint32_t timestamp,
                        const Object* context);

} // namespace Vorna
