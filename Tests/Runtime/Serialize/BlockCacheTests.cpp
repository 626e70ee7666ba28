/*
 * Checks how streams cut into blocks are read, written and cached, in memory and in files. Data
 * from MakePattern goes into a cacher and comes back through a BlockCacheReader, whose result is
 * compared with a Slice of the source. A failed read has to give zeros and a log message, so the
 * tests of failures hold a LogCapture while they read. Two of the file tests change or remove the
 * file behind a cacher to tell cached bytes from bytes read anew.
 */
#include "Runtime/Serialize/FileCacher.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

/// Bytes that differ from those of other blocks, and are never zero.
Bytes MakePattern(size_t size)
{
    // The period of 251 does not divide a block size that is a power of two, so neighbouring
    // blocks differ at equal offsets: byte 0 is 1, but byte 256 is 1 + 5 = 6.
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(1 + i % 251);
    return bytes;
}

Bytes Slice(const Bytes& bytes, size_t position, size_t size)
{
    // The position must be a valid index even for an empty slice, since it goes through
    // operator[].
    return Bytes(&bytes[position], &bytes[position] + size);
}

Bytes Read(BlockCacheReader& reader, size_t size)
{
    // 0xFF does not occur in the pattern, whose largest byte is 251. Where a test expects zeros,
    // the reader itself must have cleared the buffer.
    Bytes bytes(size, 0xFF);
    reader.Read(bytes.data(), size);
    return bytes;
}

std::string WriteFile(const TemporaryFolder& folder, std::string_view name, const Bytes& bytes)
{
    return folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

TEST(BlockCacheReader, ReadsAnyRunFromEveryCacher)
{
    constexpr int32_t kBlock = MemoryBlockCacher::kBlockSize;
    Bytes bytes = MakePattern(3 * kBlock + 77);
    const TemporaryFolder folder;
    const std::array blocks{Slice(bytes, 0, kBlock), Slice(bytes, kBlock, kBlock), Slice(bytes, 2 * kBlock, kBlock),
                            Slice(bytes, 3 * kBlock, 77)};
    const std::array table{blocks[0].data(), blocks[1].data(), blocks[2].data(), blocks[3].data()};

    SpanCacher span(bytes);
    VectorCacher vector(bytes);
    MemoryBlockCacher memory(table, static_cast<int32_t>(bytes.size()));
    FileCacher file(WriteFile(folder, "data", bytes), 1024, 2);
    // The first run takes 2 bytes of block 0, all of block 1 and 3 bytes of block 2. The second is
    // exactly the short last block, and the last one steps back to the first block with a reader
    // already used.
    constexpr std::pair<int32_t, int32_t> kRuns[] = {{kBlock - 2, kBlock + 5}, {3 * kBlock, 77}, {kBlock - 1, 4},
                                                     {0, 3 * kBlock + 77},     {kBlock, kBlock}, {5, 1}};
    for (BlockCacher* cacher : std::initializer_list<BlockCacher*>{&span, &vector, &memory, &file}) {
        BlockCacheReader reader(*cacher);
        for (const auto& [position, size] : kRuns) {
            reader.SetPosition(position);
            EXPECT_TRUE(Read(reader, size) == Slice(bytes, position, size)) << cacher->GetPathName() << position;
            EXPECT_EQ(reader.GetPosition(), position + size);
        }
    }
}

TEST(BlockCacheReader, StopsAtTheEndOfItsRangeInAnyBlock)
{
    Bytes bytes = MakePattern(1024);
    VectorCacher cacher(bytes);
    BlockCacheReader reader(cacher, {.position = 250, .size = 20});
    LogCapture log;
    // This read ends at 267. Four more bytes would end at 271, one past the range's end at 270,
    // while an empty run at 270 still counts as inside.
    EXPECT_EQ(Read(reader, 17), Slice(bytes, 250, 17));
    EXPECT_TRUE(reader.CheckRange(270, 0));

    EXPECT_EQ(Read(reader, 4), Bytes(4));
    EXPECT_THAT(log.Take(), ElementsAre("The file 'MemoryStream' is corrupted! Remove it and launch vorna again!\n"
                                        "[Position out of bounds!]"));
    // Bytes 260 and 261 lie within the range, yet zeros are expected: after one failure the reader
    // stays failed, even when moved, and logs nothing more.
    reader.SetPosition(260);
    EXPECT_EQ(Read(reader, 2), Bytes(2));
    EXPECT_THAT(log.Take(), ElementsAre());
}

TEST(BlockCacheReader, RefusesWhatLiesOutsideTheRangeOrTheStream)
{
    // Positions count from the start of the stream, not of the range, so 7 is one byte before {8,
    // 8}. The range {30, 100} promises more than the 32 bytes there are, and a read from 30 to 34
    // has to fail.
    const struct {
        StreamRange range;
        int64_t position;
        const char* reason;
    } kCases[] = {
        {{-4, 8}, 0, "[Position smaller than 0]"},    {{8, -4}, 8, "[Position out of bounds!]"},
        {{8, 8}, 7, "[Position out of bounds!]"},     {{30, 100}, 30, "[Position out of bounds!]"},
        {{900, 4}, 900, "[Position out of bounds!]"},
    };
    Bytes bytes = MakePattern(32);
    VectorCacher cacher(bytes);
    for (const auto& [range, position, reason] : kCases) {
        const LogCapture log;
        BlockCacheReader reader(cacher, range);
        reader.SetPosition(position);
        EXPECT_EQ(Read(reader, 4), Bytes(4)) << range.position;
        EXPECT_THAT(log.GetMessages(), testing::Contains(EndsWith(reason)));
    }
}

TEST(BlockCacheWriter, LeavesExactlyWhatWasWritten)
{
    const Bytes pattern = MakePattern(1021);
    Bytes bytes;
    VectorCacher cacher(bytes);
    BlockCacheWriter first(cacher);
    first.Write(pattern.data(), 255);
    first.Write(&pattern[255], 766);
    first.Align();
    EXPECT_EQ(first.End(), 1024);

    // A writer opened at a position keeps what lies before it, and ending it does not cut off what
    // lies behind: patching ends at 1023, but byte 1024 survives.
    BlockCacheWriter appending(cacher, 1024);
    appending.WriteValue<uint8_t>(9);
    appending.End();
    BlockCacheWriter patching(cacher, 1022);
    patching.WriteValue<uint8_t>(7);
    patching.End();

    Bytes expected = pattern;
    // Byte 1021 is padding, 1022 was padding until patched with 7, 1023 is padding, and 1024 is
    // the appended 9.
    expected.insert(expected.end(), {0, 7, 0, 9});
    EXPECT_EQ(bytes, expected);

    BlockCacheWriter(cacher).End();
    EXPECT_TRUE(bytes.empty());
}

TEST(FileCacher, KeepsLockedBlocksAndThoseUsedLast)
{
    const TemporaryFolder folder;
    FileCacher cacher(WriteFile(folder, "data", Bytes(16, 1)), 4, 2);
    const auto peek = [&](int32_t block) {
        const uint8_t byte = cacher.LockBlock(block)[0];
        cacher.UnlockBlock(block);
        return byte;
    };
    // Two blocks fit in the cache. With block 0 locked, blocks 1 and 2 compete for the other
    // place, so reading 2 drops 1.
    const std::span<const uint8_t> locked = cacher.LockBlock(0);
    peek(1);
    peek(2);

    // What is read again from now on shows the new contents.
    WriteFile(folder, "data", Bytes(16, 2));
    // Block 2 has to be asked for first, because fetching block 1 again takes its place.
    EXPECT_EQ(peek(2), 1);
    EXPECT_EQ(peek(1), 2);
    EXPECT_EQ(locked[0], 1);
}

TEST(FileCacher, HoldsFiveFilesOpenAndReopensTheRest)
{
    // The iterator's own descriptor is counted too, but equally each time, so it cancels out in
    // the comparisons.
    const auto countOpenFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const TemporaryFolder folder;
    const auto before = countOpenFiles();
    std::vector<std::unique_ptr<FileCacher>> cachers;
    for (uint8_t i = 0; i < 7; ++i)
        cachers.push_back(std::make_unique<FileCacher>(WriteFile(folder, std::to_string(i), Bytes(8, i)), 4, 1));

    // Each cacher keeps one block of 4 bytes, so the second round at position 4 must go back to
    // the file, also for those closed meanwhile.
    for (const int64_t position : {0, 4}) {
        for (uint8_t i = 0; i < 7; ++i)
            EXPECT_EQ(BlockCacheReader(*cachers[i], {position, 4}).ReadValue<uint8_t>(false), i);
    }
    EXPECT_EQ(countOpenFiles(), before + 5);
    cachers.clear();
    EXPECT_EQ(countOpenFiles(), before);
}

TEST(FileCacher, AFileThatIsMissingOrVanishesGivesNoStrayBytes)
{
    const TemporaryFolder folder;
    EXPECT_EQ(FileCacher(folder / "missing", 4, 2).GetStreamLength(), 0);

    FileCacher cacher(WriteFile(folder, "data", Bytes(8, 1)), 16, 2);
    // On Linux an open descriptor would keep a removed file readable. The failure expected below
    // therefore also requires that the constructor leaves none open.
    std::filesystem::remove(folder / "data");
    const LogCapture log;
    BlockCacheReader reader(cacher);
    EXPECT_EQ(Read(reader, 8), Bytes(8));
    EXPECT_TRUE(log.Contains("Failed to read"));
}

} // namespace
} // namespace Vorna
