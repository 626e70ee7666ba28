// What scripts cannot see for themselves: the stored form, and the engine's messages. Tests/Games has the rest.

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

/// The game object, the enabled flag, the script and the empty name.
constexpr size_t kEngineFieldCount = 4;
// Script fields start at this offset in a stored behaviour, which holds only while the name is
// empty.
constexpr size_t kEngineFieldBytes = 24;

class ScriptComponents : public ScriptFixture {
protected:
    static MonoBehaviour& AddScript(const char* className)
    {
        return static_cast<MonoBehaviour&>(
            *AddComponentChecked(MakeGameObject(), ClassID::MonoBehaviour, &MakeScript(className)));
    }

    // The stored bytes serve as the measure of equality when copies or damaged reads are compared
    // with their source.
    static Bytes Store(Object& object)
    {
        Bytes bytes;
        WriteObjectToBytes(object, bytes);
        return bytes;
    }
};

/// "name: type", with the type of the elements in brackets and a '|' for padding.
std::vector<std::string> ListScriptFields(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (size_t i = kEngineFieldCount; i < tree.children.size(); ++i) {
        const TypeTree& field = tree.children[i];
        EXPECT_TRUE(HasAny(field.metaFlags, MetaFlags::Simple)) << field.name;
        // An array is a node inside the field: the field's first child is marked as the array, and
        // that child's second child describes an element.
        const bool isArray = !field.children.empty() && field.children[0].isArray;
        fields.push_back(field.name + ": " + field.typeName +
                         (isArray ? "[" + field.children[0].children[1].typeName + "]" : "") +
                         (field.AlignsAfter() ? "|" : ""));
    }
    return fields;
}

// A base class marked SerializePrivateVariables lends its private field, but the mark does not
// reach Hero, whose own hidden stays out. A type may qualify alone and not as an element: double
// and AnimationCurve do, while double[] and AnimationCurve[] do not. The enum is described as int
// although it is based on long, and bools become bytes with padding after them.
TEST_F(ScriptComponents, DescribeOnlyTheFieldsThatQualify)
{
    LoadScripts(R"(
        enum Wide : long {}
        [Serializable] class Node { public Node next; public Node[] children; }
        class Unmarked { public int number; }
        class Data : ScriptableObject {}
        [SerializePrivateVariables] class Base : MonoBehaviour { int inherited; }
        class Hero : Base {
            public string nick; public Transform target; public Data[] data; public List<int> ids;
            [SerializeField] bool shown; public bool[] flags; public Wide wide; public double exact;
            public LayerMask layers; public Rect[] areas; public AnimationCurve curve; public Node root;
            public List<Node> nodes;

            bool hidden; internal int inside; public static int shared; public readonly int constant;
            [NonSerialized] public int skipped; public uint unsigned; public short narrow; public char letter;
            public double[] doubles; public int[][] jagged; public int[,] grid; public object anything; public Ray ray;
            public Unmarked unmarked; public Version ofTheLibrary; public Queue<int> queue; public AnimationCurve[] curves;
        })");
    TypeTree tree;
    // Node refers to itself directly and through an array, so the building of the tree has to stop
    // at some depth for this call to return.
    BuildObjectTypeTree(AddScript("Hero"), tree);
    EXPECT_THAT(ListScriptFields(tree),
                ElementsAre("inherited: int", "nick: string[char]", "target: PPtr<$Transform>",
                            "data: vector[PPtr<$Data>]", "ids: vector[int]", "shown: UInt8|", "flags: vector[UInt8]|",
                            "wide: int", "exact: double", "layers: BitField", "areas: vector[Rectf]",
                            "curve: AnimationCurve", "root: Node", "nodes: Node[Generic Mono]"));
}

TEST_F(ScriptComponents, AreReadByEveryReaderIntoANewInstance)
{
    // The list has room for 8 but holds 2, so the stored count shows that the size and not the
    // capacity is written.
    LoadScripts(R"(
        [Serializable] class Pair { public bool flag; public string text; }
        class Hero : MonoBehaviour {
            public List<int> ids; public double exact; public Pair[] pairs;
            void Fill() { ids = new List<int>(8) { 1, 2 }; exact = 2; pairs = new[] { new Pair { flag = true, text = "a" } }; }
        })");
    MonoBehaviour& source = AddScript("Hero");
    source.CallMethodByName("Fill");
    const Bytes bytes = Store(source);
    // In words, whose bytes the other byte order reverses, except for those of the flag and the text.
    const std::vector<uint32_t> expected = {2, 1, 2, 0, 0x40000000, 1, 1, 1, 'a'};
    ASSERT_EQ(bytes.size(), kEngineFieldBytes + expected.size() * 4);
    EXPECT_EQ(std::memcmp(&bytes[kEngineFieldBytes], expected.data(), expected.size() * 4), 0);

    Bytes swapped = bytes;
    // Word 6 is the first after the engine's 24 bytes. The double at word 9 is reversed as one run
    // of 8 bytes, since two separate reversals would leave its halves in the wrong order. Words 12
    // and 14 hold the flag and the text, whose single bytes have no order.
    for (const auto& [word, size] : {std::pair(0, 4), {3, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 8}, {11, 4}, {13, 4}})
        std::reverse(&swapped[word * 4], &swapped[word * 4 + size]);
    TypeTree tree;
    BuildObjectTypeTree(source, tree);

    // The copies start without a script, so each reader has to take the script from the bytes
    // before the fields that follow can mean anything.
    MonoBehaviour* const copies[] = {&MakeObject<MonoBehaviour>(), &MakeObject<MonoBehaviour>(),
                                     &MakeObject<MonoBehaviour>()};
    const auto fieldsOf = [](MonoBehaviour* copy) { return Fields{[copy](auto& reader) { copy->Transfer(reader); }}; };
    EXPECT_TRUE(ReadFast(fieldsOf(copies[0]), bytes));
    EXPECT_TRUE(ReadFast<true>(fieldsOf(copies[1]), swapped));
    // This reader is given the type tree, while the two above have nothing but the order of the
    // fields to go by.
    EXPECT_TRUE(ReadSafe(fieldsOf(copies[2]), tree, swapped, TransferOptions::SwapBytes));
    for (MonoBehaviour* copy : copies)
        EXPECT_EQ(Store(*copy), bytes);
}

TEST_F(ScriptComponents, BelieveNoCountThatTheBytesCannotHold)
{
    // The element sizes differ: a float takes 4 bytes, an Empty has no fields, and a Full holds 64
    // bytes of matrix, so that 0x7FFFFFFF of them overflow a 32-bit size.
    LoadScripts(R"(
        [Serializable] class Empty {}
        [Serializable] class Full { public Matrix4x4 pose; }
        class Numbers : MonoBehaviour { public List<float> all; }
        class Empties : MonoBehaviour { public Empty[] all; }
        class Fulls : MonoBehaviour { public Full[] all; })");
    for (const char* className : {"Numbers", "Empties", "Fulls"}) {
        MonoBehaviour& behaviour = AddScript(className);
        const Bytes sound = Store(behaviour);
        TypeTree tree;
        BuildObjectTypeTree(behaviour, tree);
        const Fields fields{[&](auto& reader) { behaviour.Transfer(reader); }};
        for (const int32_t count : {-1, 0x7FFFFFFF}) {
            const LogCapture log;
            Bytes damaged = sound;
            // The list or array is the script's only field, so its count is the first thing after
            // the engine's fields.
            std::memcpy(&damaged[kEngineFieldBytes], &count, sizeof count);
            EXPECT_FALSE(ReadFast(Fields(fields), damaged)) << className;
            EXPECT_FALSE(ReadSafe(Fields(fields), tree, damaged)) << className;
            // A refused read must leave the behaviour as it was.
            EXPECT_EQ(Store(behaviour), sound) << className;
        }
    }
}

TEST_F(ScriptComponents, GetTheEnginesMessagesUntilTheirScriptIsGone)
{
    LoadScripts(R"(class Ear : MonoBehaviour {
        static string heard = "";
        static string Heard() { return heard; }
        void OnApplicationPause(bool paused) { heard += paused; }
        IEnumerator OnJointBreak(float force) { heard += force; yield break; }
        void OnParticleCollision(GameObject other) { heard += other.name; }
        void OnControllerColliderHit(string hit) { heard += hit; }
        void OnCollisionEnter() {}
        void OnCollisionStay() {} })");
    MonoBehaviour& ear = AddScript("Ear");
    GameObject& gameObject = ear.GetGameObject();
    // Empty handlers are enough to set the bits, which follow from the methods that the script
    // declares.
    EXPECT_EQ(gameObject.GetCallbackMask(), CallbackMask::CollisionEnterOrExit | CallbackMask::CollisionStay);
    EXPECT_FALSE(gameObject.WillHandleMessage(MessageID::OnApplicationQuit));

    LogCapture log;
    gameObject.SendMessageAny(MessageID::OnApplicationPause, true);
    // The handler is a coroutine, which runs at once up to its yield break, so its text lands
    // between those of its neighbours.
    gameObject.SendMessageAny(MessageID::OnJointBreak, 2.0f);
    gameObject.SendMessageAny(MessageID::OnParticleCollision, &MakeGameObject("Spark"));
    gameObject.SendMessageAny(MessageID::OnControllerColliderHit, CStringToMonoString("!"));
    // The argument is checked against the handler's parameter when the message is sent: a string
    // passes above, while the Ear is reported and adds nothing to the text.
    gameObject.SendMessageAny(MessageID::OnControllerColliderHit, ear.GetInstance());
    EXPECT_THAT(log.Take(), ElementsAre("OnControllerColliderHit couldn't be called because the expected parameter Ear "
                                        "doesn't match String."));

    // The text is static and so outlives the instance. Had the next message still been delivered,
    // the text would end in False.
    DestroyObject(ear.GetScript());
    gameObject.SendMessageAny(MessageID::OnApplicationPause, false);
    EXPECT_EQ(ear.GetInstance(), nullptr);
    EXPECT_EQ(CallForText("Ear", "Heard"), "True2Spark!");
}

} // namespace
} // namespace Vorna
