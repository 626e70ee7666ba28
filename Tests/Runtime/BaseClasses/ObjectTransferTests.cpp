/*
 * Checks how objects are described, written, read, copied and searched for references, all through
 * their Transfer methods. A test class with one reference field for each kind of flag makes the
 * effect of those flags visible. The tag and layer tests feed hand-built bytes to the TagManager,
 * then look names up and compare what it writes back. Expected layouts are spelled out in full, so
 * a change in field order, type or flags fails here.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Runtime/BaseClasses/FakeObjectStore.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Holds references that differ only in their flags, so that one remap shows each rule side by
// side.
class Linker : public NamedObject {
    VORNA_TEST_CLASS(Linker, NamedObject, 235)

public:
    template <class Visitor> void Transfer(Visitor& transfer)
    {
        Super::Transfer(transfer);
        // The order of these calls is the order of the stored bytes.
        transfer.Transfer(plain, "plain");
        transfer.Transfer(fixed, "fixed", MetaFlags::NeverRemap);
        transfer.Transfer(marked, "marked", MetaFlags::ClearOnRequest);
        transfer.Transfer(father, "father", MetaFlags::ClearIfOutside);
        transfer.Transfer(needed, "needed", MetaFlags::Dependency);
    }

    // Remembers the mode, so a test can tell which kind of load the engine announced.
    void OnAfterLoad(LoadMode mode) override { loadMode = mode; }

    PPtr<Object> plain, fixed, marked;
    LazyPtr<Object> father;
    std::vector<PPtr<Object>> needed;
    LoadMode loadMode = LoadMode::Default;
};
VORNA_REGISTER_CLASS(Linker);

using ObjectTransfer = EngineFixture;
using TagsAndLayers = EngineFixture;

// Gives one line per direct child: type, name and flags in hexadecimal. Deeper levels are left out
// and need a call on the child node.
std::vector<std::string> DescribeFields(const TypeTree& node)
{
    std::vector<std::string> fields;
    for (const TypeTree& child : node.children) {
        // ChildAligns is masked out, so the expected strings do not depend on it.
        const MetaFlags flags = child.metaFlags & ~MetaFlags::ChildAligns;
        fields.push_back(FormatString("%s %s %x", child.typeName.c_str(), child.name.c_str(), ToUnderlying(flags)));
    }
    return fields;
}

TEST_F(ObjectTransfer, GameObjectsAndComponentsKeepTheirStoredLayout)
{
    GameObject& gameObject = MakeGameObject<Component>();
    TypeTree tree;
    BuildObjectTypeTree(gameObject, tree);
    EXPECT_EQ(tree.typeName + " " + tree.name, "GameObject Base");
    EXPECT_EQ(tree.version, 3);
    EXPECT_THAT(DescribeFields(tree), ElementsAre("vector m_Component 10061", "UInt32 m_Layer 0", "string m_Name 4000",
                                                  "UInt16 m_Tag 0", "UInt8 m_IsActive 1"));
    EXPECT_THAT(DescribeFields(*FindTypeTreeNodeByPath(tree, "m_Component.Array.data")),
                ElementsAre("SInt32 first 10061", "PPtr<Component> second 10061"));
    // A partial name, a name that is not a direct child, a trailing dot and an empty path must all
    // give null and not the nearest match.
    for (const char* path : {"m_Comp", "m_Component.size", "m_Layer.", ""})
        EXPECT_EQ(FindTypeTreeNodeByPath(tree, path), nullptr) << path;

    // The tree is reused. Finding a single field afterwards shows that building replaces the old
    // content and does not add to it.
    BuildObjectTypeTree(*gameObject.GetComponentAtIndex(0), tree);
    EXPECT_THAT(DescribeFields(tree), ElementsAre("PPtr<GameObject> m_GameObject 10061"));
    // The link to the game object is the component's only field, so leaving out links leaves no
    // fields at all.
    BuildObjectTypeTree(*gameObject.GetComponentAtIndex(0), tree, TransferOptions::OmitComponentLinks);
    EXPECT_THAT(DescribeFields(tree), ElementsAre());
}

TEST_F(ObjectTransfer, ReadsThroughAStoredTypeTreeAndInTheOtherByteOrder)
{
    Linker& source = MakeObject<Linker>();
    source.SetName("Chain");
    // Points at the source itself, so the copy has to end up referring to source and not to its
    // own address.
    source.father = &source;
    TypeTree tree;
    std::vector<uint8_t> bytes;
    BuildObjectTypeTree(source, tree);
    WriteObjectToBytes(source, bytes);

    Linker& copy = MakeObject<Linker>();
    SpanCacher cacher(bytes);
    SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)});
    copy.ReadSafe(reader);
    EXPECT_EQ(copy.GetName(), "Chain");
    EXPECT_EQ(copy.father.Get(), &source);

    // In order: no components, layer 9, name length 1, the letter A with three bytes of padding,
    // tag 5, active 1. That makes 4 + 4 + 4 + 4 + 2 + 1 = 19 bytes. Read without swapping on a
    // little-endian machine, the layer would be 150994944.
    const uint8_t bigEndian[] = {0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 'A', 0, 0, 0, 0, 5, 1};
    SpanCacher bigEndianCacher(bigEndian);
    FastBinaryRead<true> swappingReader(bigEndianCacher, {.size = std::ssize(bigEndian)});
    GameObject& gameObject = MakeGameObject();
    gameObject.ReadBinarySwapped(swappingReader);
    EXPECT_EQ(std::tuple(gameObject.GetLayer(), gameObject.GetName(), gameObject.GetTag()), std::tuple(9u, "A", 5));
}

TEST_F(ObjectTransfer, CopiesStateButNotHideFlagsOrLinks)
{
    Linker& source = MakeObject<Linker>();
    Linker& copy = MakeObject<Linker>();
    source.plain = &source;
    // Set on the target beforehand, to show that the copy does not keep its old flags.
    copy.SetHideFlags(HideFlags::DontSave);
    CopySerializedState(source, copy);
    EXPECT_EQ(copy.plain, source.plain);
    EXPECT_EQ(copy.GetHideFlags(), HideFlags::None);
    // Copying ends with the target's OnAfterLoad, which is told that the state was copied and not
    // read from disk.
    EXPECT_EQ(copy.loadMode, LoadMode::Copied);

    GameObject& twin = MakeGameObject();
    CopySerializedState(MakeGameObject<Component>("Original"), twin);
    EXPECT_EQ(twin.GetName(), "Original");
    // The original's component belongs to the original. Copying the link would leave two game
    // objects claiming it.
    EXPECT_EQ(twin.GetComponentCount(), 0u);
}

TEST_F(ObjectTransfer, ReportsTooFewBytes)
{
    Linker& linker = MakeObject<Linker>();
    std::vector<uint8_t> bytes;
    WriteObjectToBytes(linker, bytes);
    LogCapture log;
    // One byte too many is accepted without a message.
    bytes.push_back(0);
    ReadObjectFromBytes(linker, bytes);
    EXPECT_THAT(log.Take(), ElementsAre());
    // The buffer is now one byte longer than the object, so taking off 2 leaves it one byte short.
    ReadObjectFromBytes(linker, std::span(bytes).first(bytes.size() - 2));
    EXPECT_TRUE(log.Contains("Error while reading serialized data."));
}

TEST_F(ObjectTransfer, RemapsByTableFlagsAndOptions)
{
    FakeObjectStore store;
    store.stored = {{8, Linker::kClassID}};
    const std::pair<int32_t, int32_t> table[] = {{-6, -60}, {-4, -40}};
    const struct {
        int32_t target;
        RemapOptions options;
        // Results for plain, fixed, marked and father, in that order. Target -4 is in the table
        // and becomes -40, except in fixed, which is never remapped. Target -2 is not in the
        // table, so it stays as it is but clears father. ClearRunTimeReferences also zeroes plain
        // and marked for -2, while 8, a stored id, survives in them.
        std::array<int32_t, 4> expected;
    } cases[] = {
        {-4, RemapOptions::None, {-40, -4, -40, -40}},
        {-4, RemapOptions::ClearMarkedReferences, {-40, -4, 0, -40}},
        {-2, RemapOptions::None, {-2, -2, -2, 0}},
        {-2, RemapOptions::ClearRunTimeReferences, {0, -2, 0, 0}},
        {8, RemapOptions::ClearRunTimeReferences, {8, 8, 8, 0}},
    };
    Linker& linker = MakeObject<Linker>();
    for (const auto& [target, options, expected] : cases) {
        // The linker is reused, so all four fields are set anew before each case.
        linker.plain = linker.fixed = linker.marked = PPtr<Object>(target);
        linker.father.SetInstanceID(target);
        RemapObjectReferences(linker, table, options);
        EXPECT_EQ((std::array{linker.plain.GetInstanceID(), linker.fixed.GetInstanceID(), linker.marked.GetInstanceID(),
                              linker.father.GetInstanceID()}),
                  expected);
    }
}

TEST_F(ObjectTransfer, CollectsOnlyMarkedDependencies)
{
    FakeObjectStore store;
    store.stored = {{2, Linker::kClassID}};
    GameObject& gameObject = MakeGameObject<Component>();
    Component* component = gameObject.GetComponentAtIndex(0);
    Linker& root = MakeObject<Linker>();
    // This field has no Dependency flag, so the object it points to must stay out of the result.
    root.plain = &MakeObject<Linker>();
    // Covers a reference to the root itself, which must not loop forever, a live component, a
    // stored object, an id that is not stored, and null.
    root.needed = {&root, component, PPtr<Object>(2), PPtr<Object>(4), nullptr};

    std::set<int32_t> dependencies;
    CollectDependencies(root, dependencies);
    // The game object is not listed in needed: it is reached through the component's own link. Id
    // 4 and null leave no trace.
    EXPECT_THAT(dependencies,
                UnorderedElementsAre(root.GetInstanceID(), component->GetInstanceID(), gameObject.GetInstanceID(), 2));
}

/// The stored form of a TagManager, written by hand.
std::vector<uint8_t> StoreNames(const std::vector<std::string>& tags, std::map<uint32_t, std::string> layers)
{
    // A little-endian 32-bit count of which only the lowest byte is filled, so it holds for fewer
    // than 256 entries. The text lengths below work the same way.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(tags.size()), 0, 0, 0};
    const auto append = [&](const std::string& text) {
        bytes.insert(bytes.end(), {static_cast<uint8_t>(text.size()), 0, 0, 0});
        bytes.insert(bytes.end(), text.begin(), text.end());
        // Pads to a multiple of 4. After the 4-byte count, "Enemy" takes 4 + 5 bytes and ends at
        // 13, and (13 + 3) / 4 * 4 gives 16.
        bytes.resize((bytes.size() + 3) / 4 * 4);
    };
    std::ranges::for_each(tags, append);
    // Writes a string for every layer. Indexing the map adds an empty name where none was given,
    // which is why the map is taken by value.
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        append(layers[layer]);
    return bytes;
}

TEST_F(TagsAndLayers, ComeFromTheTagManagerExceptForTheBuiltInOnes)
{
    // Loaded only to be replaced: the second read must drop these names, not merge with them.
    ReadObjectFromBytes(GetManager<TagManager>(), StoreNames({"Stale", ""}, {{10, "Stale"}}));
    ReadObjectFromBytes(GetManager<TagManager>(), StoreNames({"Enemy", "Pickup", ""}, {{3, "Mine"}, {9, "Ghosts"}}));
    EXPECT_EQ(NameToTag("MainCamera"), 5);
    // Custom tags are numbered from 20000 by position, and "Pickup" is at index 1.
    EXPECT_EQ(NameToTag("Pickup"), 20001);
    EXPECT_EQ(NameToTag("Stale"), -1);
    EXPECT_EQ(TagToName(4), "");
    EXPECT_EQ(NameToLayer("Ghosts"), 9);
    // Layer 3 has no name but is still reserved, so the stored "Mine" is ignored. Layer 9 is open
    // to custom names.
    EXPECT_EQ(NameToLayer("Mine"), -1);
    EXPECT_EQ(LayerToName(32), "");

    std::vector<uint8_t> bytes;
    WriteObjectToBytes(GetManager<TagManager>(), bytes);
    // Writing fills in the built-in layer names, although the bytes that were read left them
    // empty, and "Mine" is gone.
    EXPECT_EQ(bytes,
              StoreNames({"Enemy", "Pickup", ""},
                         {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {9, "Ghosts"}}));
}

TEST_F(TagsAndLayers, KeepTheFirstRegistrationOfAName)
{
    LogCapture log;
    ReadObjectFromBytes(GetManager<TagManager>(), StoreNames({"", "Player", ""}, {{8, "Water"}}));
    EXPECT_THAT(log.Take(), ElementsAre("Default GameObject Tag: Player already registered",
                                        "Default GameObject BitMask: Water already registered"));
    // The name still leads to the built-in tag 6, while 20001, the number of the second entry,
    // also answers with "Player". Layers act alike: "Water" gives 4, yet layer 8 is called
    // "Water".
    EXPECT_EQ(NameToTag("Player"), 6);
    EXPECT_EQ(TagToName(20001), "Player");
    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(LayerToName(8), "Water");
}

} // namespace
} // namespace Vorna
