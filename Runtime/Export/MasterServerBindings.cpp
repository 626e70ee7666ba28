/*
 * Lets scripts register a game with the master server and look up hosts. Nearly all members
 * forward to the object that GetMasterServerInterface returns, so the state lives there and none
 * is kept here. PollHostList does real work: it takes the host list, allocates a managed array and
 * builds one managed object per host. It writes those objects through ScriptHostData, whose layout
 * therefore has to match the managed class.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Network/MasterServerInterface.h"

// MasterServer as scripts see it: static members on the master-server interface. The host list crosses as new HostData
// objects, filled field by field.

namespace Vorna {
namespace {

/// The managed HostData's fields, in their order.
struct ScriptHostData {
    // Fields are written by position in the managed object's memory, so reordering or resizing one
    // here without the same change in C# would corrupt its neighbours.
    int32_t useNat;
    MonoString* gameType;
    MonoString* gameName;
    int32_t connectedPlayers;
    int32_t playerLimit;
    MonoArray* ip;
    int32_t port;
    // Held as a 32-bit integer of 0 or 1, not as a C++ bool, which would change the size of the
    // field.
    int32_t passwordProtected;
    MonoString* comment;
};

// Returns the hosts in the order of the native list, with entry i built from hosts[i].
MonoArray* PollHostList()
{
    // The class is looked up once and checked before anything is allocated, since both the array
    // and its elements need it.
    MonoClass* managedClass = GetCommonScriptingClasses().hostData;
    if (!managedClass)
        RaiseNullException();
    // A local vector, so its size stays the same between sizing the array and filling it. If it is
    // empty, the array is asked for with length 0 and the loop does not run.
    const std::vector<HostData> hosts = GetMasterServerInterface().GetHostList();
    MonoArray* array = CreateMonoArray(hosts.size(), managedClass);
    std::span<MonoObject*> slots = GetMonoArrayElements<MonoObject*>(array);
    for (size_t i = 0; i < hosts.size(); ++i) {
        const HostData& host = hosts[i];
        // mono_object_new allocates without running a constructor, so the managed initializers
        // have no effect and all nine fields are set below.
        MonoObject* object = mono_object_new(mono_domain_get(), managedClass);
        if (!object)
            RaiseNullException();
        auto& script = GetMonoObjectData<ScriptHostData>(*object);
        script.useNat = host.useNat;
        script.gameType = StringToMonoString(host.gameType);
        script.gameName = StringToMonoString(host.gameName);
        script.connectedPlayers = host.connectedPlayers;
        script.playerLimit = host.playerLimit;
        script.ip = Marshal<std::vector<std::string>>::ToScript(host.ip);
        script.port = host.port;
        script.passwordProtected = host.passwordProtected ? 1 : 0;
        script.comment = StringToMonoString(host.comment);
        slots[i] = object;
    }
    return array;
}

void BindMasterServer(ScriptApi& api)
{
    api.Enum<MasterServerEvent>("MasterServerEvent")
        .Values({
            {"RegistrationFailedGameType", MasterServerEvent::RegistrationFailedGameType},
            {"RegistrationFailedGameName", MasterServerEvent::RegistrationFailedGameName},
            {"RegistrationFailedNoServer", MasterServerEvent::RegistrationFailedNoServer},
            {"RegistrationSucceeded", MasterServerEvent::RegistrationSucceeded},
            {"HostListReceived", MasterServerEvent::HostListReceived},
        });

    using Interface = Through<&GetMasterServerInterface>;
    // PollHostList spells out its return type because a bare MonoArray pointer does not tell which
    // element type it holds.
    api.Class("static class MasterServer")
        .Members({
            Interface::Property<&MasterServerInterface::GetIPAddress, &MasterServerInterface::SetIPAddress>(
                "ipAddress"),
            Interface::Property<&MasterServerInterface::GetPort, &MasterServerInterface::SetPort>("port"),
            Interface::Method<&MasterServerInterface::QueryHostList>("RequestHostList(gameType)"),
            StaticMethod<&PollHostList>("HostData[] PollHostList()"),
            Interface::Method<&MasterServerInterface::RegisterHost>(
                "RegisterHost(gameTypeName, gameName, comment = \"\")"),
            Interface::Method<&MasterServerInterface::UnregisterHost>("UnregisterHost()"),
            Interface::Method<&MasterServerInterface::ClearHostList>("ClearHostList()"),
            Interface::Property<&MasterServerInterface::GetUpdateRate, &MasterServerInterface::SetUpdateRate>(
                "updateRate"),
            Interface::Property<&MasterServerInterface::GetDedicatedServer,
                                &MasterServerInterface::SetDedicatedServer>("dedicatedServer"),
        });
}

const BindingGroup kGroup(BindMasterServer);

} // namespace
} // namespace Vorna
