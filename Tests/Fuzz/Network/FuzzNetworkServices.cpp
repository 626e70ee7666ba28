// Hands the input to the master-server interface of a running server as a message of its master server. The first
// byte picks which message it claims to be (its index in the list below), so that host lists, row grants, redirects,
// texts and link events are all reached. Whatever the bytes, nothing may crash, hang or grow without bound.

#include "Platform/NetworkKit/HostAddresses.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <span>
#include <vector>

namespace Vorna {
namespace {

constexpr uint8_t kMessageIds[] = {68, 69, 70, 200, 201, 202, 13, 14, 18, 19, 21, 99};

class Services {
public:
    Services()
    {
        NetworkKit::ReplaceLocalAddresses(std::vector<std::string>{"10.0.0.1"});
        GetNetworkManager().InitializeServer(4, 0);
    }

    void Deliver(std::span<const uint8_t> input)
    {
        MasterServerInterface& masterServer = GetMasterServerInterface();
        // A master server on a port that nobody answers: what a message makes the interface send goes nowhere.
        masterServer.SetIPAddress("127.0.0.1");
        masterServer.SetPort(9);
        std::vector<uint8_t> packet(input.begin(), input.end());
        packet[0] = kMessageIds[packet[0] % std::size(kMessageIds)];
        masterServer.HandlePacket(packet, masterServer.GetAddress());
        masterServer.Update();
        masterServer.ClearHostList();
    }

private:
    ScopedEngine m_Engine;
};

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    static Services services;
    if (size == 0 || size > NetworkKit::kMaximumMessageBytes)
        return -1;
    services.Deliver({data, size});
    return 0;
}
