// This machine's addresses as scripts see them, and pings on the ping thread.

#include "Platform/NetworkKit/HostAddresses.h"
#include "Platform/NetworkKit/IcmpEcho.h"
#include "Runtime/Network/NetworkHostUtilities.h"
#include "Runtime/Network/NetworkPing.h"
#include "Tests/Runtime/Network/NetworkFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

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

/// Whether this machine grants this user an ICMP socket of either kind.
bool MachineGrantsEchoSockets()
{
    return NetworkKit::SendEcho("127.0.0.1", 8, 1000).failure != NetworkKit::EchoOutcome::Failure::NoSocket;
}

/// Plays a machine that grants no ICMP socket for the length of a test.
class RefusedEchoSockets {
public:
    RefusedEchoSockets() { NetworkKit::RefuseEchoSockets(true); }
    ~RefusedEchoSockets() { NetworkKit::RefuseEchoSockets(false); }
};

size_t CountOccurrences(const std::string& text, std::string_view part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

/// Pings print their failures to the console, which these tests read.
class NetworkPings : public NetworkFixture {
protected:
    NetworkPings() { testing::internal::CaptureStdout(); }
    ~NetworkPings() override { StopCapture(); }

    std::shared_ptr<NetworkPing> Queue(const char* address)
    {
        auto ping = std::make_shared<NetworkPing>(address);
        server.QueuePing(ping);
        return ping;
    }

    /// Updates until the queue and the ping thread have let go of the ping: it has run, answered or not.
    bool UpdateUntilRun(const std::shared_ptr<NetworkPing>& ping)
    {
        return UpdateUntil([&] { return ping.use_count() == 1; });
    }

    /// What the pings printed so far; the console is not read after this.
    std::string StopCapture()
    {
        if (!m_IsCapturing)
            return m_Printed;
        m_IsCapturing = false;
        m_Printed = testing::internal::GetCapturedStdout();
        return m_Printed;
    }

    void ExpectUndone(const NetworkPing& ping)
    {
        EXPECT_FALSE(ping.IsDone()) << ping.GetAddress();
        EXPECT_EQ(ping.GetTime(), -1) << ping.GetAddress();
    }

    const bool hasEchoSockets = MachineGrantsEchoSockets();

private:
    bool m_IsCapturing = true;
    std::string m_Printed;
};

constexpr std::string_view kNoSocketText = "Ping: Error creating icmp handle\n";
constexpr std::string_view kUnansweredText =
    "Ping: Error performing ICMP transmission. Possibly because of a timeout\n";

TEST_F(NetworkPings, WithoutAnEchoSocketEachPingRunsInTurnAndStaysUndoneWithTheReason)
{
    const RefusedEchoSockets refused;
    const auto first = Queue("127.0.0.1");
    const auto second = Queue("127.0.0.1");
    ASSERT_TRUE(UpdateUntilRun(first));
    ASSERT_TRUE(UpdateUntilRun(second));
    ExpectUndone(*first);
    ExpectUndone(*second);
    EXPECT_EQ(CountOccurrences(StopCapture(), kNoSocketText), 2u);
}

TEST_F(NetworkPings, TheLoopbackAnswersWithATime)
{
    const auto ping = Queue("127.0.0.1");
    ASSERT_TRUE(UpdateUntilRun(ping));
    EXPECT_EQ(ping->GetAddress(), "127.0.0.1");
    if (hasEchoSockets) {
        EXPECT_TRUE(ping->IsDone());
        EXPECT_GE(ping->GetTime(), 0);
    } else {
        // Where the machine grants no echo socket, the ping can only fail, and says so.
        ExpectUndone(*ping);
        EXPECT_EQ(CountOccurrences(StopCapture(), kNoSocketText), 1u);
    }
}

TEST_F(NetworkPings, AnUnansweredPingStaysUndone)
{
    // A reserved address, which no host has.
    const auto lost = Queue("240.0.0.1");
    ASSERT_TRUE(UpdateUntilRun(lost));
    ExpectUndone(*lost);
    EXPECT_EQ(CountOccurrences(StopCapture(), hasEchoSockets ? kUnansweredText : kNoSocketText), 1u);
}

TEST_F(NetworkPings, PingsOfOneFrameRunInTurn)
{
    const auto first = Queue("127.0.0.1");
    const auto second = Queue("127.0.0.1");
    // The second waits in the queue until a frame finds the thread idle.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (first.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(first.use_count(), 1) << "the first ping has run";
    EXPECT_EQ(first->IsDone(), hasEchoSockets);
    EXPECT_EQ(second.use_count(), 2) << "the second is still queued";
    ASSERT_TRUE(UpdateUntilRun(second));
    EXPECT_EQ(second->IsDone(), hasEchoSockets);
}

TEST_F(NetworkPings, ALetGoPingIsReleasedByTheQueueAndTheThread)
{
    std::weak_ptr<NetworkPing> running = Queue("127.0.0.1");
    std::weak_ptr<NetworkPing> queued = Queue("127.0.0.1");
    EXPECT_TRUE(UpdateUntil([&] { return running.expired() && queued.expired(); }));
}

} // namespace
} // namespace Vorna
