/*
 * Checks the description of stored layouts: how TypeTreeBuilder derives a tree from a value, how
 * two trees are compared, and how trees are written to and read from a file header. Print turns a
 * tree into one line of text, so that a whole structure can be compared at once. Store and Load
 * carry a tree through bytes, and Load gives no value if the header is refused. The last test
 * reads a curve that has already been evaluated.
 */
#include "Runtime/Serialize/CurveTraits.h"
#include "Runtime/Serialize/TypeTreeFile.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Runtime/Serialize/Specimen.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

/// "type name:size", then the version above 1, the flags other than 0 and the children; arrays have square brackets.
std::string Print(const TypeTree& node)
{
    std::string text = FormatString("%s %s:%d", node.typeName.c_str(), node.name.c_str(), node.byteSize);
    if (node.version != 1)
        text += FormatString(" v%d", node.version);
    if (node.metaFlags != MetaFlags::None)
        text += FormatString(" #%x", ToUnderlying(node.metaFlags));
    // The first child, recognised by its address, opens the bracket; later ones are set off by a
    // comma.
    for (const TypeTree& child : node.children)
        text += (&child != node.children.data() ? ", " : node.isArray ? " [" : " {") + Print(child);
    return text + (node.children.empty() ? "" : node.isArray ? "]" : "}");
}

Bytes Store(const TypeTree& tree)
{
    Bytes bytes;
    VectorCacher cacher(bytes);
    BlockCacheWriter writer(cacher);
    WriteTypeTreeToFile(writer, tree);
    writer.End();
    return bytes;
}

std::optional<TypeTree> Load(std::span<const uint8_t> bytes, int32_t fileVersion = 6, bool swapBytes = false)
{
    SpanCacher cacher(bytes);
    BlockCacheReader reader(cacher);
    // The default version matches what Store produces; other versions and byte orders are used for
    // nodes spelled out by hand.
    return ReadTypeTreeFromFile(reader, fileVersion, swapBytes);
}

TEST(TypeTreeBuilder, DescribesEachKindOfField)
{
    EXPECT_EQ(Print(Describe(std::string())), "string Base:-1 {Array Array:-1 [SInt32 size:4, char data:1]}");
    // A size of -1 stands for a length that varies. The strings inside the set align after their
    // array, #4000, and every node above carries #8000 for it.
    EXPECT_EQ(Print(Describe(std::set<std::string>())),
              "set Base:-1 #8000 {Array Array:-1 #8000 [SInt32 size:4, string data:-1 #8000 "
              "{Array Array:-1 #4001 [SInt32 size:4 #1, char data:1 #1]}]}");
    // The sizes of fixed parts add up: 4 for the key and 8 for the reference give a pair of 12.
    EXPECT_EQ(Print(Describe(std::multimap<uint32_t, Link>())),
              "map Base:-1 {Array Array:-1 [SInt32 size:4, pair data:12 {unsigned int first:4, "
              "PPtr<Thing> second:8 {SInt32 m_FileID:4 #1, SInt32 m_PathID:4 #1}}]}");
    EXPECT_EQ(Print(Describe(ColorRGBA32())), "ColorRGBA Base:4 v2 #2000 {UInt32 rgba:4 #2001}");
    EXPECT_EQ(Print(Describe(AnimationCurve<float>())),
              "AnimationCurve Base:-1 v2 {set m_Curve:-1 #1 {Array Array:-1 #1 [SInt32 size:4 #1, Keyframe data:16 #1 "
              "{float time:4 #1, float value:4 #1, float inSlope:4 #1, float outSlope:4 #1}]}, "
              "int m_PreInfinity:4 #1, int m_PostInfinity:4 #1}");

    Specimen specimen;
    // The indices below are places in Specimen::Transfer, counted from 0.
    const TypeTree tree = Describe(specimen);
    EXPECT_EQ(Print(tree.children[2]), "SInt32 mode:4");
    EXPECT_EQ(Print(tree.children[5]), "vector indices:-1 {Array Array:-1 [SInt32 size:4, UInt32 data:4]}");
    EXPECT_EQ(Print(tree.children[12]), "TypelessData pixels:-1 #4000 [SInt32 size:4, UInt8 data:1]");
}

TEST(TypeTreeBuilder, FlagsGoDownAndAlignmentComesUp)
{
    bool flag = false;
    float value = 0;
    Fields inner{[&](auto& transfer) {
        transfer.Transfer(flag, "flag", MetaFlags::Hidden);
        transfer.Align();
        transfer.Transfer(value, "value");
    }};
    const TypeTree tree = Describe(Fields{[&](auto& transfer) {
        transfer.Transfer(inner, "inner", MetaFlags::Simple);
        transfer.Transfer(value, "after");
    }});
    // Simple, 0x800, reaches both fields of inner but not the one after it. Align marks the flag
    // with 0x4000, and both records around it get 0x8000. Sizes leave out the padding: 1 + 4 = 5,
    // and 5 + 4 = 9.
    EXPECT_EQ(Print(tree),
              "Thing Base:9 #8000 {Thing inner:5 #8800 {bool flag:1 #4801, float value:4 #800}, float after:4}");
    // Nodes are numbered depth first, so the fields of inner take 2 and 3 before the field after
    // it gets 4.
    EXPECT_EQ(tree.children[0].children[1].index, 3);
    EXPECT_EQ(tree.children[1].index, 4);
}

TEST(TypeTreeBuilder, OnlyFieldsInsideTheObjectHaveOffsets)
{
    // The offsets are checked against addresses, so the tree must be built from this very object
    // and not from a copy.
    Specimen specimen = MakeSpecimen();
    const TypeTree tree = Describe(specimen);
    const TypeTree& bits = tree.children.back().children[0];
    EXPECT_EQ(bits.byteOffset, reinterpret_cast<char*>(&specimen.mask) - reinterpret_cast<char*>(&specimen));
    EXPECT_EQ(bits.directPointer, &specimen.mask.m_Bits);

    // The elements of points lie on the heap and the count is no member of the object, so neither
    // has a fixed distance from its start.
    const TypeTree& array = tree.children[4].children[0];
    for (const TypeTree* node : {&array, &array.children[0], &array.children[1].children[0]})
        EXPECT_EQ(node->byteOffset, TypeTree::kNoOffset) << node->name;
}

TEST(TypeTree, OnlyWhatShapesTheBytesDecidesTheFastPath)
{
    const TypeTree tree = Describe(Specimen());
    const auto sameAfter = [&](void (*change)(TypeTree&)) {
        TypeTree changed = tree;
        // Changes the element node of points, three levels below the root, so the comparison has
        // to go all the way down. The node describes a Vector3f and has children to remove.
        change(changed.children[4].children[0].children[1]);
        return HaveSameLayout(tree, changed);
    };
    EXPECT_TRUE(sameAfter([](TypeTree& node) { node.index = node.byteOffset = 77; }));
    // Of the flags only AlignAfter counts, because it alone of those tried here moves the bytes
    // that follow.
    EXPECT_TRUE(sameAfter([](TypeTree& node) { node.metaFlags = MetaFlags::Simple | MetaFlags::ChildAligns; }));
    EXPECT_FALSE(sameAfter([](TypeTree& node) { node.metaFlags |= MetaFlags::AlignAfter; }));
    EXPECT_FALSE(sameAfter([](TypeTree& node) { ++node.version; }));
    EXPECT_FALSE(sameAfter([](TypeTree& node) { ++node.byteSize; }));
    EXPECT_FALSE(sameAfter([](TypeTree& node) { node.name += 's'; }));
    EXPECT_FALSE(sameAfter([](TypeTree& node) { node.typeName += 's'; }));
    EXPECT_FALSE(sameAfter([](TypeTree& node) { node.children.pop_back(); }));
}

TEST(TypeTreeFile, ReadsEachVersionOfTheNode)
{
    const auto print = [](int32_t fileVersion, std::initializer_list<uint8_t> bigEndianWords) {
        // A node starts with its type and name, each ended by a zero, followed by words of four
        // bytes with the highest first; hence the swap in Load.
        Bytes bytes{'T', 0, 'n', 0};
        for (const uint8_t word : bigEndianWords)
            bytes.insert(bytes.end(), {0, 0, 0, word});
        const TypeTree node = Load(bytes, fileVersion, true).value();
        return FormatString("%s @%d", Print(node).c_str(), node.index);
    };
    // The 99 is a word that only this version has, and it leaves no trace in the result. Version 3
    // has neither an index nor flags, so the index reads as -1.
    EXPECT_EQ(print(2, {4, 99, 7, 0, 3, 0x40, 0}), "T n:4 v3 #40 @7");
    EXPECT_EQ(print(3, {4, 0, 3, 0}), "T n:4 v3 @-1");
    EXPECT_EQ(print(6, {4, 7, 0, 3, 0x40, 0}), "T n:4 v3 #40 @7");

    const TypeTree tree = Describe(Specimen());
    EXPECT_EQ(Print(Load(Store(tree)).value()), Print(tree));
}

TEST(TypeTreeFile, RefusesTreesThatAreTooDeepTooWideOrCutShort)
{
    const auto chain = [](int depth) {
        TypeTree root;
        // The root counts as the first level, so a depth of 50 adds 49 nodes. Each child list gets
        // a single element, so the pointer to it stays valid.
        for (TypeTree* node = &root; --depth > 0;)
            node = &node->children.emplace_back();
        return Store(root);
    };
    const auto fan = [](size_t width) { return Store({.children = std::vector<TypeTree>(width)}); };
    // 50 levels and 5000 children are the largest accepted; one more of either is refused below.
    EXPECT_TRUE(Load(chain(50)));
    EXPECT_TRUE(Load(fan(5000)));

    Bytes cut = chain(3);
    // Removes the last byte of the innermost node, so the tree breaks off inside its final word.
    cut.pop_back();
    for (const Bytes& bytes : {chain(51), fan(5001), cut}) {
        const LogCapture log;
        EXPECT_FALSE(Load(bytes));
        EXPECT_TRUE(log.Contains("Fatal error while reading file. Header is invalid!"));
    }
}

TEST(CurveTransfer, AReadCurveForgetsWhatItEvaluatedBefore)
{
    AnimationCurve<float> stored, curve;
    stored.SetKeys({{{0, 5}, {1, 5}}});
    curve.SetKeys({{{0, 1}, {1, 1}}});
    // Evaluating before the read gives the curve a chance to remember a result. If that outlived
    // the read, the same time would still answer 1 instead of 5.
    EXPECT_EQ(curve.Evaluate(0.5f), 1);
    EXPECT_TRUE(ReadFast(curve, Write(stored)));
    EXPECT_EQ(curve.Evaluate(0.5f), 5);
}

} // namespace
} // namespace Vorna
