// Script RPCs between two ends of one stream: the checks a sender makes, and what the receiving scripts get.

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptRPCMethods.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

namespace Vorna {
namespace {

using testing::HasSubstr;

// The native body of the script method of the same name. cachedPtr leads from the script's wrapper
// to its native MonoBehaviour, and the whole game object goes, with its other scripts, not just
// the script that called.
void DestroyCarrier(ObjectWrapper* script)
{
    DestroyObject(static_cast<MonoBehaviour*>(script->cachedPtr)->GetGameObjectPtr());
}

// Calls makes the arguments and collects what the receivers heard: each run that records anything
// adds a piece ending in a bar, and Heard empties the text as it returns it. Set and Get reach
// private fields by reflection; Set works on the boxed struct, so the change stays in the object
// it returns. Wide, Long and Colour have empty bodies because the sender refuses their parameter
// types, and Take because it is packed but not received.
constexpr const char* kScripts = R"(
using System.Reflection;

static class Calls {
    public static string s_Heard = "";
    public static string Heard() { string heard = s_Heard; s_Heard = ""; return heard; }

    static object Set(object boxed, string field, object value) {
        boxed.GetType().GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, value);
        return boxed;
    }
    public static int Get(object boxed, string field) =>
        (int)boxed.GetType().GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(boxed);

    public static object[] Every() {
        object player = Set(new NetworkPlayer(), "index", 3);
        object id = Set(Set(new NetworkViewID(), "m_ID", 12), "m_Type", 1);
        return new object[] { true, 7, 2.5f, "text", player, id, new Vector3(1, 2, 3), new Quaternion(0, 0, 0.6f, 0.8f),
                              new byte[] { 9, 8, 7 } };
    }
    public static object[] OneInt() => new object[] { 5 };
    public static object[] TwoInts() => new object[] { 5, 6 };
    public static object[] NullString() => new object[] { null };
    public static object[] Float() => new object[] { 1.5f };
    public static object[] Double() => new object[] { 1.5 };
    public static object[] Long() => new object[] { 5L };
    public static object[] Colour() => new object[] { new Color(1, 0, 0, 1) };
    public static object[] Ints() => new object[] { new int[] { 1, 2 } };
    public static object[] NoBytes() => new object[] { new byte[0] };
    public static object[] LongText() => new object[] { new string('a', 5000) };
    public static object[] LongAccentedText() => new object[] { new string('\u00fc', 3000) };
    public static object[] Vector() => new object[] { new Vector3(1, 2, 3) };
    public static object[] Take() => new object[] { 42, 0.5f, "sixteen letters.", new Vector3(1, 2, 3) };
    public static object[] Accented() => new object[] { "gr\u00fc\u00dfe" };
    public static object[] Zeroed() => new object[] { "ab\0cd" };
    public static object[] ZeroedAccented() => new object[] { "gr\u00fc\0\u00dfe" + new string('x', 300) };
}

class First : MonoBehaviour {
    [RPC] void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
                     byte[] bytes, NetworkMessageInfo info) {
        Calls.s_Heard += "First:" + b + "," + i + "," + f + "," + s + "," + p + "," + Calls.Get(id, "m_ID") + "/" +
            Calls.Get(id, "m_Type") + "," + v.x + v.y + v.z + "," + q.z + "/" + q.w + "," + bytes.Length + bytes[0] +
            bytes[2] + "," + info.timestamp + "," + info.sender + "|";
    }
    [RPC] void WithInfo(int i, NetworkMessageInfo info) { Calls.s_Heard += "WithInfo:" + i + "," + info.timestamp + "|"; }
    [RPC] void Text(string s) { Calls.s_Heard += "Text:" + (s == null ? "null" : s.Length.ToString()) + "|"; }
    [RPC] void Whole(string s) {
        Calls.s_Heard += "Whole:" + s.Length + "," + s.IndexOf('\0') + "," + s[s.Length - 1] + "|";
    }
    [RPC] void Bytes(byte[] bytes) { Calls.s_Heard += "Bytes:" + bytes.Length + "|"; }
    [RPC] void Ints(int[] values) { Calls.s_Heard += "Ints|"; }
    [RPC] void Single(float f) { Calls.s_Heard += "Single|"; }
    [RPC] void Wide(double d) {}
    [RPC] void Long(long l) {}
    [RPC] void Colour(Color c) {}
    [RPC] void Destroying(int i) { Calls.s_Heard += "Destroying|"; DestroyCarrier(this); }
    [RPC] void Take(int i, float f, string s, Vector3 v) {}
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void DestroyCarrier(MonoBehaviour script);
}

class Second : MonoBehaviour {
    [RPC] void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
                     byte[] bytes, NetworkMessageInfo info) {
        Calls.s_Heard += "Second:" + b + "," + i + "," + s + "," + bytes.Length + "|";
    }
    [RPC] void Destroying(int i) { Calls.s_Heard += "Second|"; }
}

class Unmarked : MonoBehaviour {
    void Single(float f) {}
}

abstract class Unmade : MonoBehaviour {
    [RPC] void Text(string s) { Calls.s_Heard += "Unmade|"; }
}
)";

class ScriptRPCs : public ScriptFixture {
protected:
    void SetUp() override
    {
        AddInternalCall("First::DestroyCarrier", &DestroyCarrier);
        LoadScripts(kScripts);
    }

    // The order of the names is the order of the components, and so the order in which the scripts
    // run a call. A name may be given twice for two scripts of one class.
    static GameObject& MakeObjectWith(std::initializer_list<const char*> scripts)
    {
        GameObject& gameObject = MakeGameObject("Carrier");
        for (const char* className : scripts)
            AddComponentChecked(gameObject, ClassID::MonoBehaviour, &MakeScript(className));
        return gameObject;
    }

    static MonoArray* Arguments(const char* name) { return reinterpret_cast<MonoArray*>(CallStatic("Calls", name)); }
    static std::string Heard() { return CallForText("Calls", "Heard"); }

    /// Packs on the object and lets the same object receive what was packed, as the far end would.
    static bool SendAndReceive(GameObject& gameObject, const char* method, const char* arguments)
    {
        NetworkKit::BitStream stream;
        // False can come from the sender as well as from the receiver; the tests tell the two
        // apart by the log.
        if (!PackRPC(gameObject, method, stream, Arguments(arguments), nullptr))
            return false;
        // A second stream over the written bytes starts reading at the front. Its length is in
        // whole bytes, so a few unused bits may follow the last value.
        NetworkKit::BitStream arrived(stream.GetData(), stream.GetNumberOfBytesUsed(), true);
        return ReceiveRPC(gameObject, method, arrived, {}, NetworkViewID(), 1500, nullptr);
    }
};

TEST_F(ScriptRPCs, EveryScriptThatDeclaresTheMethodRunsItWithTheSameArguments)
{
    GameObject& gameObject = MakeObjectWith({"First", "Second"});
    EXPECT_TRUE(SendAndReceive(gameObject, "Every", "Every"));
    // Plain concatenation runs the digits together: 123 is the vector's 1, 2 and 3, and 397 is the
    // length 3 followed by the bytes 9 and 7. 12/1 is the view id's number and type. The 1.5 and
    // -1 come from the message info, which the sender did not supply.
    EXPECT_EQ(Heard(), "First:True,7,2.5,text,3,12/1,123,0.6/0.8,397,1.5,-1|Second:True,7,text,3|");
}

TEST_F(ScriptRPCs, ArgumentsTravelInTheirStreamForms)
{
    // Three bits go first, as a call's mode does, so that no value starts on a byte.
    const auto startStream = [] {
        NetworkKit::BitStream stream;
        stream.Write1();
        stream.Write0();
        stream.Write1();
        return stream;
    };
    const auto writeFloats = [](NetworkKit::BitStream& stream, std::initializer_list<float> values) {
        for (const float value : values)
            stream.Write(value);
    };
    // Written by hand in the order of the declaration, so a change of the stream form fails here
    // even when PackRPC and ReceiveRPC still agree with each other.
    NetworkKit::BitStream every = startStream();
    every.Write(true);
    every.Write(int32_t{7});
    every.Write(2.5f);
    NetworkKit::EncodeString("text", NetworkKit::kScriptStringCharacterLimit, every);
    every.Write(int32_t{3});
    NetworkViewID::Scene(12).Write(every);
    writeFloats(every, {1, 2, 3, 0, 0, 0.6f, 0.8f});
    // A byte array is a 32-bit count and then its bytes.
    every.Write(int32_t{3});
    for (const uint8_t byte : {9, 8, 7})
        every.Write(byte);
    NetworkKit::BitStream take = startStream();
    take.Write(int32_t{42});
    take.Write(0.5f);
    NetworkKit::EncodeString("sixteen letters.", NetworkKit::kScriptStringCharacterLimit, take);
    writeFloats(take, {1, 2, 3});
    NetworkKit::BitStream accented = startStream();
    // The literal is split because e is a hex digit: in one piece it would be read as part of the
    // escape before it.
    NetworkKit::EncodeString("gr\xC3\xBC\xC3\x9F"
                             "e",
                             NetworkKit::kScriptStringCharacterLimit, accented);

    struct Case {
        const char* method;
        const char* arguments;
        const NetworkKit::BitStream& expected;
    };
    GameObject& gameObject = MakeObjectWith({"First", "Second"});
    for (const Case& test :
         {Case{"Every", "Every", every}, Case{"Take", "Take", take}, Case{"Text", "Accented", accented}}) {
        NetworkKit::BitStream stream = startStream();
        ASSERT_TRUE(PackRPC(gameObject, test.method, stream, Arguments(test.arguments), nullptr)) << test.method;
        // The bit count is compared too, since equal bytes do not show how many bits of the last
        // byte are in use.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), test.expected.GetNumberOfBitsUsed()) << test.method;
        EXPECT_TRUE(std::ranges::equal(stream.GetBytes(), test.expected.GetBytes())) << test.method;
    }
}

TEST_F(ScriptRPCs, MessageInfoMayBeLeftOutByTheSender)
{
    GameObject& gameObject = MakeObjectWith({"First"});
    // WithInfo declares two parameters and gets one argument. The receiver fills in the last,
    // whose timestamp of 1.5 comes from the 1500 in SendAndReceive.
    EXPECT_TRUE(SendAndReceive(gameObject, "WithInfo", "OneInt"));
    EXPECT_EQ(Heard(), "WithInfo:5,1.5|");

    const LogCapture log;
    // Two arguments match the count of two, so the call gets as far as the type check, which
    // refuses an int in the message info's place.
    EXPECT_FALSE(SendAndReceive(gameObject, "WithInfo", "TwoInts"));
    EXPECT_TRUE(log.Contains("Sending RPC failed because 'WithInfo' parameter 1 didn't match the RPC declaration. "
                             "Expected 'NetworkMessageInfo' but got 'Int32'"));
}

TEST_F(ScriptRPCs, ByteArraysKeepTheirLengthAndOtherArraysAreRefused)
{
    GameObject& gameObject = MakeObjectWith({"First"});
    // An empty array is sent as a count of 0 and arrives as an array, not as null.
    EXPECT_TRUE(SendAndReceive(gameObject, "Bytes", "NoBytes"));
    EXPECT_EQ(Heard(), "Bytes:0|");

    const LogCapture log;
    EXPECT_FALSE(SendAndReceive(gameObject, "Ints", "Ints"));
    EXPECT_TRUE(log.Contains("Sending RPC failed because 'Ints' parameter 0 (Int32[]) is not supported."));

    // What a peer might send for it anyway: a count and as many bytes.
    NetworkKit::BitStream forged;
    forged.Write(int32_t{2});
    forged.Write(uint16_t{0x0102});
    // The stream holds all that its count promises, so it is the int[] declaration that fails the
    // call. The receiver checks this itself and does not depend on the sender's refusal.
    EXPECT_FALSE(ReceiveRPC(gameObject, "Ints", forged, {}, NetworkViewID(), 0, nullptr));
    EXPECT_TRUE(log.Contains("Failed to invoke arriving RPC method because the parameters didn't match the function "
                             "declaration. 'Ints' of 'First'."));
    EXPECT_EQ(Heard(), "");
}

TEST_F(ScriptRPCs, LongStringsAreReportedAndArriveCut)
{
    GameObject& gameObject = MakeObjectWith({"First"});
    // The cut keeps 4095 bytes: a two-byte character that it splits is left out, not the whole text.
    const std::pair<const char*, const char*> cases[] = {{"LongText", "Text:4095|"},
                                                         {"LongAccentedText", "Text:2047|"}};
    // One byte per plain letter: 5000 are cut to 4095. Two bytes per accented character: 3000 make
    // 6000 bytes, and 4095 bytes hold 2047 whole characters with one byte left over.
    for (const auto& [arguments, heard] : cases) {
        const LogCapture log;
        EXPECT_TRUE(SendAndReceive(gameObject, "Text", arguments)) << arguments;
        EXPECT_TRUE(log.Contains("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"))
            << arguments;
        EXPECT_EQ(Heard(), heard) << arguments;
    }
}

TEST_F(ScriptRPCs, StringsHoldingAZeroCharacterArriveWhole)
{
    GameObject& gameObject = MakeObjectWith({"First"});
    // Whole reports the length, the index of the zero and the last character. The second text is 6
    // characters and 300 times x, so 306 long with the zero at index 3; stopping at the zero would
    // give a length of 3.
    const std::pair<const char*, const char*> cases[] = {{"Zeroed", "Whole:5,2,d|"},
                                                         {"ZeroedAccented", "Whole:306,3,x|"}};
    for (const auto& [arguments, heard] : cases) {
        EXPECT_TRUE(SendAndReceive(gameObject, "Whole", arguments)) << arguments;
        EXPECT_EQ(Heard(), heard) << arguments;
    }
}

TEST_F(ScriptRPCs, ArrivingValuesThatDoNotReadFailTheCallOrArriveAsNull)
{
    GameObject& gameObject = MakeObjectWith({"First"});
    struct Case {
        const char* method;
        std::vector<int32_t> words;
        bool runs;
        const char* heard;
    };
    // Each word is four bytes. {4, 0x04030201} is a count of 4 with just the bytes it needs, while
    // {1000, 7} has four bytes for a count of 1000.
    const Case cases[] = {
        {"Bytes", {-1}, false, ""},       // a negative count
        {"Bytes", {1000, 7}, false, ""},  // more bytes than are left
        {"Single", {}, false, ""},        // the float is missing
        {"Text", {}, true, "Text:null|"}, // a string that does not decode
        {"Bytes", {4, 0x04030201}, true, "Bytes:4|"},
    };
    for (const Case& test : cases) {
        NetworkKit::BitStream stream;
        for (const int32_t word : test.words)
            stream.Write(word);
        const LogCapture log;
        // A string that does not decode is passed on as null and the method still runs, unlike a
        // bad count or a missing float, so scripts have to expect a null text.
        EXPECT_EQ(ReceiveRPC(gameObject, test.method, stream, {}, NetworkViewID(), 0, nullptr), test.runs)
            << test.method;
        EXPECT_EQ(Heard(), test.heard) << test.method;
        EXPECT_EQ(log.Contains("parameters didn't match the function declaration"), !test.runs) << test.method;
    }
}

TEST_F(ScriptRPCs, SenderChecksTheCallAgainstTheDeclaration)
{
    struct Case {
        std::initializer_list<const char*> scripts;
        const char* method;
        const char* arguments;
        const char* message;
    };
    // The cases also fix the order of the checks. The method is looked up first: NullString sent
    // to Second reports the missing function, not the null. The declared type is compared before
    // support: a Vector3 for Colour is a mismatch, while a matching Color is reported as
    // unsupported. One unmarked declaration refuses the call for the whole object, although First
    // marks its Single. The expected count of 10 for Every includes the message info, which may be
    // left out.
    const Case cases[] = {
        {{"First"},
         "Every",
         "OneInt",
         "Sending RPC 'Every' failed because the number of supplied parameters doesn't match the rpc declaration. "
         "Expected 10 but got 1 parameters."},
        {{"First"}, "Text", "NullString", "Sending RPC failed because 'Text' parameter 0 was null"},
        {{"First"},
         "Text",
         "OneInt",
         "Sending RPC failed because 'Text' parameter 0 didn't match the RPC declaration. Expected 'String' but got "
         "'Int32'"},
        {{"First"}, "Wide", "Double", "Sending RPC failed because 'Wide' parameter 0 (Double) is not supported."},
        {{"First"}, "Long", "Long", "Sending RPC failed because 'Long' parameter 0 (Int64) is not supported."},
        {{"First"}, "Colour", "Colour", "Sending RPC failed because 'Colour' parameter 0 (Color) is not supported."},
        {{"First"},
         "Colour",
         "Vector",
         "Sending RPC failed because 'Colour' parameter 0 didn't match the RPC declaration. Expected 'Color' but got "
         "'Vector3'"},
        {{"First", "Unmarked"},
         "Single",
         "Float",
         "RPC call failed because the function 'Single' in 'Unmarked' does not have the RPC attribute. You need to add "
         "the RPC attribute in front of the function declaration"},
        {{"Second"},
         "Text",
         "NullString",
         "RPC call failed because the function 'Text' does not exist in the any script attached to'Carrier'"},
    };
    for (const Case& test : cases) {
        GameObject& gameObject = MakeObjectWith(test.scripts);
        NetworkKit::BitStream stream;
        const LogCapture log;
        EXPECT_FALSE(PackRPC(gameObject, test.method, stream, Arguments(test.arguments), nullptr)) << test.message;
        EXPECT_THAT(log.GetMessages(), testing::Contains(HasSubstr(test.message)));
    }
}

// At namespace scope because HearName, set as the hook, is a plain function and carries no state.
std::vector<std::string> gHandedNames;

void HearName(const std::string& name)
{
    gHandedNames.push_back(name);
}

TEST_F(ScriptRPCs, MarkedMethodNamesReachTheHookOnceAndOnlyOnTheMainThread)
{
    // A script class's marked methods are known once its method cache is built, as making a script of it does.
    MakeObjectWith({"First", "Second", "Unmarked"});
    // The scripts were made before the hook was set, so setting it has to hand over the names
    // already known.
    SetRPCMethodHook(&HearName);
    // Every and Destroying are marked in two classes but are handed over once.
    for (const char* name : {"Every", "WithInfo", "Text", "Destroying"})
        EXPECT_EQ(std::ranges::count(gHandedNames, name), 1) << name;
    EXPECT_EQ(std::ranges::count(gHandedNames, "DestroyCarrier"), 0);

    // As the loader thread would, while it sorts out a script class.
    gHandedNames.clear();
    // The join makes sure that the name is stored before the checks. Added off the main thread, it
    // must not reach the hook until HandRPCMethodNamesToHook is called here.
    std::thread([] { AddRPCMethodName("FromTheLoader"); }).join();
    AddRPCMethodName("Every");
    EXPECT_TRUE(gHandedNames.empty());
    HandRPCMethodNamesToHook();
    EXPECT_EQ(gHandedNames, std::vector<std::string>{"FromTheLoader"});
    RegisterScriptRPCs();
}

TEST_F(ScriptRPCs, AScriptWithoutAnObjectReportsTheCallItCannotRun)
{
    // The class declares the method, but a game of this version makes no object of an abstract class.
    GetBuildSettings().SetVersion("2.6.0");
    GameObject& gameObject = MakeObjectWith({"First", "First"});
    // The second script is the one replaced, so a working First stands ahead of the failing one.
    static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(1))->SetScript(&MakeScript("Unmade"));
    NetworkKit::BitStream stream;
    NetworkKit::EncodeString("text", NetworkKit::kScriptStringCharacterLimit, stream);
    const LogCapture log;
    EXPECT_FALSE(ReceiveRPC(gameObject, "Text", stream, {}, NetworkViewID(), 0, nullptr));
    EXPECT_TRUE(log.Contains("RPC call failed because the script couldn't be loaded. The function was 'Text'."));
    // The script before it ran; the failure ends the dispatch there.
    EXPECT_EQ(Heard(), "Text:4|");
}

TEST_F(ScriptRPCs, AScriptDestroyingItsObjectEndsTheDispatchSafely)
{
    // First has to come before Second: it destroys the object while Second is still waiting for
    // its turn.
    GameObject& gameObject = MakeObjectWith({"First", "Second"});
    // The early end counts as success. gameObject refers to a destroyed object from here on and
    // must not be used.
    EXPECT_TRUE(SendAndReceive(gameObject, "Destroying", "OneInt"));
    EXPECT_EQ(Heard(), "Destroying|");
}

} // namespace
} // namespace Vorna
