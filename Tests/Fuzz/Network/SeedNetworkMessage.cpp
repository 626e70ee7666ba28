// Writes the first inputs of the network-message fuzzer into the folder named on the command line: each engine
// message in its wire form, with and without a time stamp, and RPCs, the engine's and a script's of each parameter
// type, for the fuzzer's views; the state of each view: a transform, an animation, a rigid body and a script.

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

namespace Vorna {
namespace {

using NetworkKit::BitStream;

// Message ids are written as one byte each. These two recur in the helpers below, while the other
// ids appear as plain numbers where the seeds are made.
constexpr uint8_t kRPC = 11;
constexpr uint8_t kTimestamp = 24;
constexpr uint32_t kRPCNameLimit = 256;
constexpr uint8_t kAllMode = 2;

// Copies the bytes out, because the span only views a stream that is usually a local of the
// caller.
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    const std::span<const uint8_t> bytes = stream.GetBytes();
    return {bytes.begin(), bytes.end()};
}

// The stamp goes in front of the message's own id, so the stream is returned still open and the
// caller appends the message to it.
BitStream Timestamped()
{
    BitStream stream;
    stream.Write(kTimestamp);
    stream.Write(uint32_t{1000});
    return stream;
}

/// 71 or 72 for a view: the transform's ten floats, or the two-state animation's values.
std::vector<uint8_t> State(BitStream stream, uint8_t id, uint32_t view, int valueCount)
{
    // The stream comes by value, either empty or already holding a time stamp, so the id lands
    // first or straight after the stamp.
    stream.Write(id);
    NetworkViewID::Scene(view).Write(stream);
    BitStreamPacker packer(stream, false);
    for (int i = 0; i < valueCount; ++i) {
        // Steps of a half keep the values distinct: ten of them run from 0 to 4.5.
        float value = 0.5f * static_cast<float>(i);
        packer.Serialize(value, 0);
    }
    return Bytes(stream);
}

// Builds the wire form of an RPC: an optional stamp, the id, the encoded name, the length of the
// arguments, then the arguments.
std::vector<uint8_t> RPC(std::string_view name, const BitStream& arguments, bool timestamped)
{
    BitStream packet = timestamped ? Timestamped() : BitStream();
    packet.Write(kRPC);
    NetworkKit::EncodeString(name, kRPCNameLimit, packet);
    // The length is in bits, since arguments may end inside a byte. The batch number below gives
    // 32 and is followed by 4 bytes; an empty stream gives 0 and is followed by none.
    packet.WriteCompressed(static_cast<uint32_t>(arguments.GetNumberOfBitsUsed()));
    // The name and the compressed length can end inside a byte, while the arguments are copied as
    // whole bytes.
    packet.AlignWriteToByteBoundary();
    packet.WriteBytes(arguments.GetData(), arguments.GetNumberOfBytesUsed());
    return Bytes(packet);
}

/// A script RPC to view 1 for all: its header, then the argument.
template <class Write> std::vector<uint8_t> ScriptRPC(std::string_view name, Write write)
{
    // The arguments get a stream of their own because their length has to be written ahead of
    // them.
    BitStream arguments;
    NetworkViewID::Scene(1).Write(arguments);
    // The mode takes three bits, not a whole byte, so a reader must take exactly as many.
    arguments.WriteBits(&kAllMode, 3);
    BitStreamPacker packer(arguments, false);
    // The callback gets both the packer and its stream, and either one appends after the header.
    // Only the string argument goes to the stream directly.
    write(packer, arguments);
    return RPC(name, arguments, true);
}

// Gives one byte and four more for each word: client-init comes to 5 bytes, as in the packet the
// fuzzer's player sends to join.
std::vector<uint8_t> Words(uint8_t id, std::initializer_list<uint32_t> words)
{
    BitStream stream;
    stream.Write(id);
    for (const uint32_t word : words)
        stream.Write(word);
    return Bytes(stream);
}

std::vector<NamedSeed> MakeSeeds()
{
    std::vector<NamedSeed> seeds;
    // The view number selects the component observed in the fuzzer's AddViews: 1 the transform, 2
    // the animation, 3 the rigid body. The value count goes with that component, so a change there
    // must be matched here.
    seeds.emplace_back("state-update", State({}, 71, 1, 10));
    seeds.emplace_back("state-initial-timestamped", State(Timestamped(), 72, 1, 10));
    seeds.emplace_back("state-animation", State(Timestamped(), 72, 2, 6));
    seeds.emplace_back("state-body", State(Timestamped(), 72, 3, 13));
    {
        // State writes only floats, so this mixed state is packed by hand, in the same order as
        // OnSerializeNetworkView in the fuzzer's script.
        BitStream script = Timestamped();
        script.Write(uint8_t{72});
        NetworkViewID::Scene(4).Write(script);
        BitStreamPacker packer(script, false);
        bool flag = true;
        int32_t count = 7;
        float speed = 2.5f;
        std::string text = "hello";
        Vector3f position(1, 2, 3);
        // Of unit length: 0.36 + 0.64 = 1.
        Quaternionf rotation(0, 0.6f, 0, 0.8f);
        // An allocated id, where AddViews hands out scene ids only.
        NetworkViewID followed = NetworkViewID::Allocated(60);
        int32_t player = 1;
        packer.Serialize(flag);
        packer.Serialize(count);
        packer.Serialize(speed, 0);
        packer.Serialize(text);
        packer.Serialize(position, 0);
        packer.Serialize(rotation, 0);
        packer.Serialize(followed);
        packer.Serialize(player);
        seeds.emplace_back("state-script", Bytes(script));
    }
    // The same seven-word shape as the message the fuzzer's host sends while connecting, with some
    // other values.
    seeds.emplace_back("set-player-id", Words(73, {1, 0, 2, 50, 2, 3, 4}));
    seeds.emplace_back("client-init", Words(75, {1}));
    {
        // Words cannot build this one, as a view id stands between the two numbers.
        BitStream remove;
        remove.Write(uint8_t{74});
        remove.Write(uint32_t{0xFFFFFFFF});
        NetworkViewID::Scene(1).Write(remove);
        remove.Write(uint32_t{0xFFFFFFFF});
        seeds.emplace_back("remove-rpcs", Bytes(remove));
    }
    {
        // The engine's RPCs skip ScriptRPC: their arguments carry no view and mode header, and
        // they go without a stamp.
        BitStream destroyed;
        NetworkViewID::Scene(1).Write(destroyed);
        seeds.emplace_back("rpc-destroy", RPC("__RPCNetworkDestroy", destroyed, false));
        seeds.emplace_back("rpc-request-batch", RPC("__RPCRequestViewIDBatch", BitStream(), false));
        BitStream batch;
        batch.Write(uint32_t{3});
        seeds.emplace_back("rpc-receive-batch", RPC("__RPCReceiveViewIDBatch", batch, false));
    }
    // Each name from here on must be that of an RPC method in the fuzzer's script, and the
    // argument must be of that method's parameter type.
    seeds.emplace_back("rpc-bool", ScriptRPC("Flag", [](BitStreamPacker& packer, BitStream&) {
                           bool value = true;
                           packer.Serialize(value);
                       }));
    seeds.emplace_back("rpc-int", ScriptRPC("Count", [](BitStreamPacker& packer, BitStream&) {
                           int32_t value = 7;
                           packer.Serialize(value);
                       }));
    seeds.emplace_back("rpc-float", ScriptRPC("Speed", [](BitStreamPacker& packer, BitStream&) {
                           float value = 2.5f;
                           packer.Serialize(value, 0);
                       }));
    seeds.emplace_back("rpc-string", ScriptRPC("Say", [](BitStreamPacker&, BitStream& stream) {
                           NetworkKit::EncodeString("hello", NetworkKit::kScriptStringCharacterLimit, stream);
                       }));
    seeds.emplace_back("rpc-player", ScriptRPC("Pick", [](BitStreamPacker& packer, BitStream&) {
                           int32_t player = 1;
                           packer.Serialize(player);
                       }));
    seeds.emplace_back("rpc-view-id", ScriptRPC("Follow", [](BitStreamPacker& packer, BitStream&) {
                           NetworkViewID id = NetworkViewID::Allocated(60);
                           packer.Serialize(id);
                       }));
    seeds.emplace_back("rpc-vector3", ScriptRPC("Move", [](BitStreamPacker& packer, BitStream&) {
                           Vector3f value(1, 2, 3);
                           packer.Serialize(value, 0);
                       }));
    seeds.emplace_back("rpc-quaternion", ScriptRPC("Turn", [](BitStreamPacker& packer, BitStream&) {
                           Quaternionf value(0, 0.6f, 0, 0.8f);
                           packer.Serialize(value, 0);
                       }));
    seeds.emplace_back("rpc-bytes", ScriptRPC("Blob", [](BitStreamPacker& packer, BitStream&) {
                           int32_t count = 3;
                           uint8_t bytes[] = {9, 8, 7};
                           // The count goes ahead of the bytes, so that a reader knows how many
                           // follow: 3, then 9, 8, 7.
                           packer.Serialize(count);
                           packer.Serialize(bytes, count);
                       }));
    return seeds;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, Vorna::MakeSeeds);
}
