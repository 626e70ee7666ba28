// The state of observed components as a sender writes it and a receiver applies it.

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/StatePacking.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

/// One delta-compressed link: what was last sent is the baseline of the next message, on both sides.
struct DeltaLink {
    // Both baselines start empty, so the first message has nothing to compare with and carries the
    // whole state. They are kept apart because each side builds its own.
    std::vector<uint8_t> sent;
    std::vector<uint8_t> received;

    /// Packs on the sender, applies on the receiver; gives the changed flag of the send.
    bool Send(Transform& sender, Transform& receiver)
    {
        NetworkKit::BitStream stream;
        // The packer fills this while it still reads the old baseline, so the new bytes take the
        // old ones' place once the message is done.
        std::vector<uint8_t> newSent;
        BitStreamPacker writer(stream, &newSent, sent.data(), static_cast<int32_t>(sent.size()), false);
        const bool changed = PackTransformState(sender, writer);
        // The baseline stays that of the last message sent, so small moves are measured from it
        // and add up until one is large enough to go out.
        if (!changed)
            return false;
        sent = std::move(newSent);
        std::vector<uint8_t> newReceived;
        BitStreamPacker reader(stream, &newReceived, received.data(), static_cast<int32_t>(received.size()), true);
        PackTransformState(receiver, reader);
        received = std::move(newReceived);
        return true;
    }
};

class StatePacking : public EngineFixture {
protected:
    static Transform& MakeTransform() { return *MakeGameObject<Transform>().QueryComponent<Transform>(); }

    /// A stream of the transform's three values as any peer might write them.
    static NetworkKit::BitStream WriteTransformValues(Vector3f position, Quaternionf rotation, Vector3f scale)
    {
        NetworkKit::BitStream stream;
        // Without a baseline the values are written whole. Their order has to be the one in which
        // PackTransformState reads: position, rotation, scale.
        BitStreamPacker writer(stream, false);
        writer.Serialize(position, 0);
        writer.Serialize(rotation, 0);
        writer.Serialize(scale, 0);
        return stream;
    }
};

TEST_F(StatePacking, ReliableDeltaSendsOnlyMovesBeyondTheMaximumDifference)
{
    Transform& sender = MakeTransform();
    Transform& receiver = MakeTransform();
    DeltaLink link;
    sender.SetLocalTRS({1, 2, 3}, Quaternionf(0, 0.6f, 0, 0.8f), {2, 2, 2});
    ASSERT_TRUE(link.Send(sender, receiver));
    EXPECT_EQ(receiver.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(receiver.GetLocalScale(), Vector3f(2, 2, 2));

    // A move of 0.000005 is below the maximum difference, so nothing is sent.
    sender.SetLocalPosition({1.000005f, 2, 3});
    EXPECT_FALSE(link.Send(sender, receiver));

    // Just the position changes; the receiver has to keep the scale of 2 from the first message.
    sender.SetLocalPosition({1.5f, 2, 3});
    ASSERT_TRUE(link.Send(sender, receiver));
    EXPECT_EQ(receiver.GetLocalPosition(), Vector3f(1.5f, 2, 3));
    EXPECT_EQ(receiver.GetLocalScale(), Vector3f(2, 2, 2));
}

TEST_F(StatePacking, ReceivedRotationsAreNormalised)
{
    struct Case {
        Quaternionf sent;
        Quaternionf applied;
    };
    // (0, 0, 3, 4) has length 5, which divides to 0.6 and 0.8. The second is too short to give a
    // direction, so identity takes its place.
    const Case cases[] = {
        {Quaternionf(0, 0, 3, 4), Quaternionf(0, 0, 0.6f, 0.8f)},
        {Quaternionf(0, 0, 0.000001f, 0), Quaternionf::kIdentity},
    };
    for (const Case& test : cases) {
        Transform& receiver = MakeTransform();
        NetworkKit::BitStream stream = WriteTransformValues({0, 0, 0}, test.sent, {1, 1, 1});
        BitStreamPacker reader(stream, true);
        PackTransformState(receiver, reader);
        const Quaternionf& rotation = receiver.GetLocalRotation();
        // x and y are 0 in both cases, so z and w are enough.
        EXPECT_NEAR(rotation.z, test.applied.z, 1e-6f);
        EXPECT_NEAR(rotation.w, test.applied.w, 1e-6f);
    }
}

TEST_F(StatePacking, AShortStateIsNotApplied)
{
    Transform& receiver = MakeTransform();
    // A position unlike the one sent shows whether anything was applied.
    receiver.SetLocalPosition({7, 7, 7});
    NetworkKit::BitStream full = WriteTransformValues({1, 2, 3}, Quaternionf::kIdentity, {1, 1, 1});
    // Everything but the scale.
    NetworkKit::BitStream cut(full.GetData(), (full.GetNumberOfBitsUsed() - 3 * 32) / 8, true);
    BitStreamPacker reader(cut, true);
    PackTransformState(receiver, reader);
    EXPECT_FALSE(reader.IsOk());
    // The position was there to read in full, yet it is not applied: a state counts as a whole or
    // not at all.
    EXPECT_EQ(receiver.GetLocalPosition(), Vector3f(7, 7, 7));
}

// Serializing keeps the stream it was given, so that a test can look at it after the call;
// KeptPointer reads its private m_Ptr by reflection. Silent lacks the method.
constexpr const char* kSerializingScripts = R"(
using System.Reflection;

class Serializing : MonoBehaviour {
    public static BitStream s_Kept;
    public static string s_Heard = "";
    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info) {
        s_Kept = stream;
        s_Heard += info.timestamp + "," + info.sender + "|";
    }
    public static string KeptPointer() =>
        typeof(BitStream).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(s_Kept).ToString();
    public static string Heard() => s_Heard;
}

class Silent : MonoBehaviour {}
)";

class ScriptStatePacking : public ScriptFixture {
protected:
    void SetUp() override { LoadScripts(kSerializingScripts); }

    static MonoBehaviour& AddScript(const char* className)
    {
        return static_cast<MonoBehaviour&>(
            *AddComponentChecked(MakeGameObject("Observed"), ClassID::MonoBehaviour, &MakeScript(className)));
    }
};

TEST_F(ScriptStatePacking, TheScriptGetsAStreamThatEndsWithTheCall)
{
    MonoBehaviour& script = AddScript("Serializing");
    NetworkKit::BitStream stream;
    BitStreamPacker reader(stream, true);
    const NetworkMessageInfo info{2.5, 4, NetworkViewID()};
    PackScriptState(script, reader, info);
    EXPECT_EQ(CallForText("Serializing", "Heard"), "2.5,4|");
    // The packer is a local of this test. The script's stream has its pointer cleared when the
    // call ends, so a script that keeps the stream no longer reaches the packer through it.
    EXPECT_EQ(CallForText("Serializing", "KeptPointer"), "0");
}

TEST_F(ScriptStatePacking, NothingChangesWithoutTheMethodOrAnActiveObject)
{
    NetworkKit::BitStream stream;
    MonoBehaviour& silent = AddScript("Silent");
    BitStreamPacker delta(stream, nullptr, nullptr, 0, false);
    EXPECT_FALSE(PackScriptState(silent, delta, {}));

    MonoBehaviour& inactive = AddScript("Serializing");
    // This class does have the method, so it is the inactive object that keeps it from being
    // called; the empty text shows that it was not.
    inactive.GetGameObjectPtr()->Deactivate();
    EXPECT_FALSE(PackScriptState(inactive, delta, {}));
    EXPECT_EQ(CallForText("Serializing", "Heard"), "");
}

} // namespace
} // namespace Vorna
