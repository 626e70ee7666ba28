/*
 * Checks that control ids stay stable from one GUI pass to the next, and that an input event owns
 * its command name. An IDList matches each hint against the ids already handed out, moving a
 * position forward as it goes. Reset puts the position back to the start, so the same hints in the
 * same order yield the same ids.
 */
#include "Runtime/GuiState/GUIState.h"
#include "Runtime/GuiState/InputEvent.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

TEST(IDList, GivesAControlTheSameIdInEveryPassWhileTheOrderHolds)
{
    IDList list;
    const int32_t first = list.CalculateNextFromHintList(7);
    const int32_t second = list.CalculateNextFromHintList(7);
    const int32_t other = list.CalculateNextFromHintList(3);
    EXPECT_NE(first, second);
    EXPECT_EQ(second + 1, other) << "ids come from one counter";

    list.Reset();
    EXPECT_EQ(first, list.CalculateNextFromHintList(7));
    EXPECT_EQ(second, list.CalculateNextFromHintList(7));
    EXPECT_EQ(other, list.CalculateNextFromHintList(3));
    EXPECT_EQ(3u, list.GetCount());

    // A control that was not there before takes a new id, and the one after it finds its own again.
    list.Reset();
    EXPECT_EQ(first, list.CalculateNextFromHintList(7));
    const int32_t inserted = list.CalculateNextFromHintList(9);
    EXPECT_GT(inserted, other);
}

TEST(IDList, SkipsOnlyToAnIdThatItHolds)
{
    IDList list;
    const int32_t first = list.CalculateNextFromHintList(1);
    const int32_t second = list.CalculateNextFromHintList(2);
    list.Reset();
    EXPECT_EQ(1, list.SkipToControlID(second));
    EXPECT_EQ(1, list.GetPosition());
    // The id is held at index 0, behind position 1, so the search misses it and has to leave the
    // position alone.
    EXPECT_EQ(2, list.SkipToControlID(first)) << "searches from the position on";
    EXPECT_EQ(1, list.GetPosition());
    EXPECT_EQ(2, list.SkipToControlID(-5));
    EXPECT_EQ(1, list.GetPosition());
}

TEST(InputEvent, OwnsACopyOfItsCommandName)
{
    InputEvent event;
    EXPECT_EQ(InputEventType::Ignore, event.type);
    event.commandName = DuplicateCommandName("Copy");
    event.mousePosition = {3, 4};

    InputEvent copy(event);
    EXPECT_NE(event.commandName, copy.commandName);
    EXPECT_STREQ("Copy", copy.commandName);
    EXPECT_EQ(event.mousePosition, copy.mousePosition);

    // The target already owns a name here, so assignment has to replace a string and not just fill
    // an empty field.
    InputEvent assigned;
    assigned.commandName = DuplicateCommandName("Old");
    assigned = event;
    EXPECT_STREQ("Copy", assigned.commandName);
    // Self-assignment would lose the name if the old string were released before the new one was
    // duplicated.
    InputEvent& same = assigned;
    assigned = same;
    EXPECT_STREQ("Copy", assigned.commandName);
}

} // namespace
} // namespace Vorna
