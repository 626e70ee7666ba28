// This machine's addresses as scripts see them, and pings on the ping thread.

#include "Platform/NetworkKit/HostAddresses.h"
#include "Platform/NetworkKit/IcmpEcho.h"
#include "Runtime/Network/NetworkHostUtilities.h"
#include "Runtime/Network/NetworkPing.h"
#include "Tests/Runtime/Network/NetworkFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Vorna {
namespace {

/// Plays a machine with the given interfaces for the length of a test.
class ReplacedAddresses {
public:
    explicit ReplacedAddresses(std::vector<std::string> addresses)
    {
        NetworkKit::ReplaceLocalAddresses(std::move(addresses));
    }
    ~ReplacedAddresses() { NetworkKit::ReplaceLocalAddresses(std::nullopt); }
};

TEST(NetworkHostAddresses, PublicMeansOutsideThePrivateRangesWhoseBoundsCountAsPublic)
{
    const struct {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"192.168.1.10", false},   {"127.0.0.1", false},   {"10.1.2.3", false}, {"172.16.0.1", false},
        {"172.31.255.254", false}, {"169.254.7.7", false}, {"10.0.0.0", true},  {"10.255.255.255", true},
        {"192.168.0.0", true},     {"172.32.0.1", true},   {"127.0.1.1", true}, {"8.8.8.8", true},
    };
    for (const auto& entry : cases) {
        const std::string address = entry.address;
        EXPECT_EQ(ContainsPublicAddress({&address, 1}), entry.isPublic) << address;
    }
}

TEST(NetworkHostAddresses, AMachineIsPublicWhenAnyOfItsFirstTenAddressesIs)
{
    {
        const ReplacedAddresses home({"192.168.1.10", "127.0.0.1"});
        EXPECT_FALSE(HavePublicAddress());
    }
    {
        const ReplacedAddresses bound({"192.168.1.10", "127.0.0.1", "10.255.255.255"});
        EXPECT_TRUE(HavePublicAddress());
    }
    {
        std::vector<std::string> addresses(kMaximumLocalAddresses, "10.0.0.7");
        addresses.push_back("8.8.8.8");
        const ReplacedAddresses eleventh(addresses);
        EXPECT_EQ(GetLocalAddresses().size(), kMaximumLocalAddresses);
        EXPECT_FALSE(HavePublicAddress());
    }
    const ReplacedAddresses none({});
    EXPECT_FALSE(HavePublicAddress());
}

TEST(NetworkHostAddresses, TheLocalIPIsAnInterfacesAddressOrNone)
{
    const std::string local = GetLocalIP();
    const std::vector<std::string> interfaces = GetLocalAddresses();
    EXPECT_TRUE(local == "0.0.0.0" || std::ranges::find(interfaces, local) != interfaces.end()) << local;
}

class NetworkPings : public NetworkFixture {
protected:
    void SetUp() override
    {
        if (NetworkKit::SendEcho("127.0.0.1", 8, 1000).failure == NetworkKit::EchoOutcome::Failure::NoSocket)
            GTEST_SKIP() << "This machine grants this user no ICMP socket.";
    }

    std::shared_ptr<NetworkPing> Queue(const char* address)
    {
        auto ping = std::make_shared<NetworkPing>(address);
        server.QueuePing(ping);
        return ping;
    }
};

TEST_F(NetworkPings, TheLoopbackAnswersWithATime)
{
    const auto ping = Queue("127.0.0.1");
    ASSERT_TRUE(UpdateUntil([&] { return ping->IsDone(); }));
    EXPECT_GE(ping->GetTime(), 0);
    EXPECT_EQ(ping->GetAddress(), "127.0.0.1");
}

TEST_F(NetworkPings, AnUnansweredPingStaysUndone)
{
    // A reserved address, which no host has.
    const auto lost = Queue("240.0.0.1");
    const auto next = Queue("127.0.0.1");
    ASSERT_TRUE(UpdateUntil([&] { return next->IsDone(); }));
    EXPECT_FALSE(lost->IsDone());
    EXPECT_EQ(lost->GetTime(), -1);
}

TEST_F(NetworkPings, PingsOfOneFrameRunInTurn)
{
    const auto first = Queue("127.0.0.1");
    const auto second = Queue("127.0.0.1");
    // The second waits in the queue until a frame finds the thread idle.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!first->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    EXPECT_TRUE(UpdateUntil([&] { return second->IsDone(); }));
}

TEST_F(NetworkPings, ALetGoPingIsReleasedByTheQueueAndTheThread)
{
    std::weak_ptr<NetworkPing> running = Queue("127.0.0.1");
    std::weak_ptr<NetworkPing> queued = Queue("127.0.0.1");
    EXPECT_TRUE(UpdateUntil([&] { return running.expired() && queued.expired(); }));
}

} // namespace
} // namespace Vorna
