// Script RPCs that a view sends: which of them its own scripts run at once.

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

// Heard clears the text as it returns it, so each check in the test sees just the calls made since
// the check before.
constexpr const char* kScripts = R"(
static class Calls {
    public static string s_Heard = "";
    public static string Heard() { string heard = s_Heard; s_Heard = ""; return heard; }
    public static object[] OneInt() => new object[] { 5 };
}

class Receiver : MonoBehaviour {
    [RPC] void Ping(int i) { Calls.s_Heard += "Ping:" + i + "|"; }
}
)";

class NetworkViewRPCs : public ScriptFixture {
protected:
    void SetUp() override { LoadScripts(kScripts); }
    // The server is started in the manager that GetNetworkManager returns, not in the fixture, so
    // it would stay up for the next test if it were not closed here.
    void TearDown() override { GetNetworkManager().Disconnect(0); }

    static NetworkView& MakeViewWithReceiver()
    {
        GameObject& gameObject = MakeGameObject("Carrier");
        AddComponentChecked(gameObject, ClassID::MonoBehaviour, &MakeScript("Receiver"));
        NetworkView& view = *AddComponent<NetworkView>(gameObject);
        view.SetViewID(NetworkViewID::Scene(1));
        return view;
    }

    static MonoArray* OneInt() { return reinterpret_cast<MonoArray*>(CallStatic("Calls", "OneInt")); }
    static std::string Heard() { return CallForText("Calls", "Heard"); }
};

TEST_F(NetworkViewRPCs, OnlyACallToAllRunsOnTheSenderToo)
{
    NetworkView& view = MakeViewWithReceiver();
    const LogCapture log;
    // Without a connection even a call to all is not run locally: it ends with the log line.
    view.SendRPC("Ping", int32_t(RPCAudience::All), OneInt());
    EXPECT_TRUE(log.Contains("Can't send RPC function since no connection was started."));
    EXPECT_EQ(Heard(), "");

    ASSERT_EQ(GetNetworkManager().InitializeServer(4, 0), 0);
    for (const RPCAudience audience : {RPCAudience::Server, RPCAudience::Others}) {
        // Nobody is connected, yet the flag keeps both calls in the buffer; the size check below
        // counts them.
        view.SendRPC("Ping", int32_t(audience) | kRPCBufferedFlag, OneInt());
        EXPECT_EQ(Heard(), "") << int32_t(audience);
    }
    view.SendRPC("Ping", int32_t(RPCAudience::All), OneInt());
    EXPECT_EQ(Heard(), "Ping:5|");
    EXPECT_EQ(GetNetworkManager().GetRPCBuffer().size(), 2u) << "only the buffered calls are kept";

    // Switching off sending for the view's group also stops the sender's own run, so the call that
    // gave Ping:5 above now leaves nothing.
    GetNetworkManager().SetSendingGlobal(view.GetGroup(), false);
    view.SendRPC("Ping", int32_t(RPCAudience::All), OneInt());
    EXPECT_EQ(Heard(), "");
}

} // namespace
} // namespace Vorna
