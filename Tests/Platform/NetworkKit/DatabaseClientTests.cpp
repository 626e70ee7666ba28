/*
 * Builds a table by hand on a BitStream and checks that ReadDatabaseTable keeps its place after a
 * byte value of length zero.
 */
#include "Platform/NetworkKit/DatabaseClient.h"

#include <gtest/gtest.h>

using namespace Vorna::NetworkKit;

TEST(DatabaseTable, AnEmptyByteValueReadsAsAnEmptyCellAndTheRowGoesOn)
{
    // One row of a byte column and a number column; the byte value has no bytes at all.
    BitStream stream;
    stream.Write(uint32_t{2});
    EncodeString("IP address", kDatabaseNameCharacterLimit, stream);
    stream.Write(static_cast<uint8_t>(DatabaseColumnType::Bytes));
    EncodeString("Port", kDatabaseNameCharacterLimit, stream);
    stream.Write(static_cast<uint8_t>(DatabaseColumnType::Number));
    stream.Write(uint32_t{1});
    stream.Write(uint32_t{9});
    // A flag bit opens the cell, and 0 reads back as not empty; the length follows.
    stream.Write0();
    stream.Write(uint32_t{0});
    // The padding follows the length even when no bytes do. A reader that skipped it would take
    // the next flag and 4001 from the wrong bits.
    stream.AlignWriteToByteBoundary();
    stream.Write0();
    stream.Write(int32_t{4001});

    std::vector<DatabaseRow> rows;
    ASSERT_TRUE(ReadDatabaseTable(stream, [&](auto, const DatabaseRow& row) { rows.push_back(row); }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rowID, 9u);
    ASSERT_EQ(rows[0].cells.size(), 2u);
    EXPECT_FALSE(rows[0].cells[0].isEmpty);
    EXPECT_TRUE(rows[0].cells[0].content.empty());
    EXPECT_EQ(rows[0].cells[0].number, 0);
    EXPECT_EQ(rows[0].cells[1].number, 4001);
}
