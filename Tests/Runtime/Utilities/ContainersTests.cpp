/*
 * Checks an intrusive list, a map kept in a sorted vector, exact resizing and byte swapping. The
 * list tests link nodes that live inside Member objects and read the result through Spell, which
 * also compares both directions of travel.
 */
#include "Runtime/Utilities/Endian.h"
#include "Runtime/Utilities/List.h"
#include "Runtime/Utilities/VectorMap.h"
#include "Runtime/Utilities/Vectors.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::Pair;

// The node is given its owner, which is how walking the list leads back to a Member.
struct Member {
    char name;
    ListNode<Member> node{this};
};

std::string Spell(const List<Member>& list)
{
    std::string forwards;
    for (const Member& member : list)
        forwards += member.name;
    std::string backwards;
    // Walking back from the end and inserting at the front must spell the same word. A wrong
    // backward link would show here although the forward walk looks right.
    for (auto member = list.end(); member != list.begin();)
        backwards.insert(0, 1, (--member)->name);
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(list.size_slow(), forwards.size());
    return forwards;
}

TEST(List, MovesANodeThatIsInsertedAgain)
{
    Member a{'a'}, b{'b'}, c{'c'};
    List<Member> list, other;
    list.push_back(b.node);
    list.push_front(a.node);
    list.push_back(c.node);
    // A node can be in one place only, so pushing it again moves it and the list keeps three
    // members.
    list.push_back(c.node);
    list.push_front(a.node);
    EXPECT_EQ(Spell(list), "abc");

    // Insertion is before the given position, so c lands between a and b.
    list.insert(std::next(list.begin()), c.node);
    EXPECT_EQ(Spell(list), "acb");
    other.push_back(c.node);
    EXPECT_EQ(Spell(list), "ab");
    EXPECT_EQ(Spell(other), "c");
}

TEST(List, LeavesNoLinkToWhatIsGone)
{
    Member a{'a'}, b{'b'};
    {
        List<Member> list;
        list.push_back(a.node);
        {
            // The end of this scope destroys the member, whose node must unlink itself and join a
            // to b.
            Member shortLived{'x'};
            list.push_back(shortLived.node);
            list.push_back(b.node);
        }
        a.node.remove_from_list();
        // Removing a node that is in no list does nothing.
        a.node.remove_from_list();
        EXPECT_EQ(Spell(list), "b");
    }
    EXPECT_FALSE(a.node.is_attached());
    // b was still linked when the list was destroyed, so the list has to detach its nodes.
    EXPECT_FALSE(b.node.is_attached());
}

TEST(VectorMap, StaysSortedAndFindsOnlyEqualKeys)
{
    vector_map<std::string, int> map;
    map["c"] = 3;
    map["a"] = 1;
    ++map["c"];
    // Inserting an existing key is refused and leaves its value at 1.
    EXPECT_FALSE(map.insert({"a", 9}).second);
    EXPECT_THAT(map, ElementsAre(Pair("a", 1), Pair("c", 4)));
    // "b" falls before "c" and "d" past the end, so a search must check both the end and the key
    // it lands on.
    EXPECT_FALSE(map.contains("b") || map.contains("d"));
}

TEST(ResizeExact, LeavesNoSpareCapacity)
{
    std::vector<int> vector{1, 2, 3, 4};
    ResizeExact(vector, 5);
    EXPECT_THAT(vector, ElementsAre(1, 2, 3, 4, 0));
    EXPECT_EQ(vector.capacity(), 5u);
    // A plain resize keeps the capacity when it shrinks a vector, so the spare room has to be
    // given up separately.
    ResizeExact(vector, 2);
    EXPECT_THAT(vector, ElementsAre(1, 2));
    EXPECT_EQ(vector.capacity(), 2u);
}

TEST(SwapEndianArray, SwapsElementsOfTwoAndFourBytesOnly)
{
    // The eight bytes are two or four elements. Elements of eight bytes are left as they are.
    const std::pair<size_t, std::string_view> cases[] = {{2, "badcfehg"}, {4, "dcbahgfe"}, {8, "abcdefgh"}};
    for (const auto& [size, swapped] : cases) {
        std::string bytes = "abcdefgh";
        SwapEndianArray(bytes.data(), size, bytes.size() / size);
        EXPECT_EQ(bytes, swapped);
    }
}

} // namespace
} // namespace Vorna
