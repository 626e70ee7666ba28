/*
 * Feeds archives, whole, cut or damaged, to the header reader, to streams that decompress into
 * memory, and to downloads that recognise an archive in what they receive. A stream takes bytes
 * through Feed, its worker decompresses them, and the files of a finished level become visible
 * once it is published, either by PublishAllWebStreams or by waiting for the end. The tests that
 * look at a half-finished stream therefore publish in a loop, the others feed the end and wait.
 * Damage is done at offsets counted from the end of the header, where the body begins.
 */
#include "Runtime/Web/VornaWebStream.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/Web/HttpServer.h"
#include "Tools/DataBuilder/WebArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace Vorna {
namespace {

using Reading = VornaWebStreamHeader::Reading;

/// Bytes that compress about 2:1.
std::vector<uint8_t> FileBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed;
    for (size_t i = 0; i < size; ++i) {
        // The state wraps at 32 bits, which is well defined for unsigned numbers. Seed 1 starts
        // with 'a', 3, 'c', 14: letters at even positions, four bits of the state at odd ones.
        state = state * 214013 + 2531011;
        bytes[i] = static_cast<uint8_t>(i % 2 ? (state >> 16) & 0x0F : 'a' + i % 7);
    }
    return bytes;
}

std::vector<WebArchiveFile> ThreeFiles()
{
    return {{"mainData", FileBytes(150000, 1)},
            {"level0", FileBytes(300000, 2)},
            {"sharedassets0.assets", FileBytes(5, 3)}};
}

/// Owns the creator's reference.
class Stream {
public:
    Stream() : m_Stream(VornaWebStream::Create()) { m_Stream->Retain(); }
    ~Stream() { m_Stream->Release(); }
    VornaWebStream* operator->() const { return m_Stream; }
    const VornaWebStream& Get() const { return *m_Stream; }

    void FeedInPieces(std::span<const uint8_t> bytes, size_t piece)
    {
        // The last piece may be shorter: 13 bytes in pieces of 5 go in as 5, 5 and 3. The end
        // follows as a feed of its own without bytes, so it never coincides with data here.
        for (size_t at = 0; at < bytes.size(); at += piece)
            m_Stream->Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)), false);
        m_Stream->Feed({}, true);
        m_Stream->WaitUntilDone();
    }

private:
    VornaWebStream* m_Stream;
};

std::vector<uint8_t> ReadFile(const VornaWebStream& stream, const std::string& name)
{
    const WebStreamMemoryBuffer& buffer = *stream.GetMemoryBuffer();
    const auto found = buffer.GetFiles().find(name);
    // A missing file reads as no bytes, just like an empty one, so compare only with files that
    // have some.
    if (found == buffer.GetFiles().end())
        return {};
    std::vector<uint8_t> bytes;
    // Start and end count through all blocks as if they were one, with the end excluded. A file
    // may cross from one block into the next, so block and offset are worked out anew for each
    // byte: two bytes past the first block's end is byte 2 of block 1.
    for (uint32_t at = found->second.start; at < found->second.end; ++at)
        bytes.push_back(
            buffer.GetBlocks()[at / WebStreamMemoryBuffer::kBlockSize][at % WebStreamMemoryBuffer::kBlockSize]);
    return bytes;
}

TEST(WebArchiveHeader, NeedsEveryByteOfTheHeaderAndRefusesAnythingElseAtOnce)
{
    const std::vector<uint8_t> archive = WriteWebArchive(ThreeFiles());
    VornaWebStreamHeader header;
    ASSERT_EQ(header.Read(archive), Reading::Valid);
    // Copied out, because the reads below go into the same header object.
    const size_t headerSize = size_t(header.headerSize);
    // Starts at 0: no bytes at all are a reason to wait, not to refuse.
    for (size_t prefix = 0; prefix < headerSize; ++prefix)
        EXPECT_EQ(header.Read(std::span(archive).first(prefix)), Reading::NeedsMoreBytes) << prefix;
    EXPECT_EQ(header.Read(std::span(archive).first(headerSize)), Reading::Valid);
    EXPECT_EQ(header.levels.size(), 1u);

    const uint8_t html[] = {'<'};
    EXPECT_EQ(header.Read(html), Reading::NotAnArchive);
    // Shorter than a header, yet refused: the reader compares the bytes it has and does not wait
    // for more once one differs.
    const uint8_t almost[] = {'V', 'o', 'r', 'n', 'a', 'X'};
    EXPECT_EQ(header.Read(almost), Reading::NotAnArchive);
}

TEST(WebArchiveHeader, RefusesImpossibleCounts)
{
    const std::vector<uint8_t> archive = WriteWebArchive(ThreeFiles(), {.levels = {{1}, {3}}, .requiredLevels = 1});
    VornaWebStreamHeader header;
    ASSERT_EQ(header.Read(archive), Reading::Valid);
    // The offsets of the fields behind the two version texts.
    const size_t counts = 9 + 4 + header.firstVersion.size() + 1 + header.secondVersion.size() + 1 + 8;
    // Writes the value with its highest byte first, as the header has it: 3 becomes 00 00 00 03.
    // Each call changes a fresh copy, so a refusal is due to that one field.
    const auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> copy = archive;
        for (int i = 0; i < 4; ++i)
            copy[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return copy;
    };
    EXPECT_EQ(header.Read(patched(counts, 3)), Reading::NotAnArchive) << "more required than there are";
    EXPECT_EQ(header.Read(patched(counts, 0xFFFFFFFF)), Reading::NotAnArchive) << "negative required";
    EXPECT_EQ(header.Read(patched(counts + 4, 0x7FFFFFFF)), Reading::NotAnArchive) << "a table of gigabytes";
    EXPECT_EQ(header.Read(patched(counts + 8, 0x80000000)), Reading::NotAnArchive) << "a negative end";
    EXPECT_EQ(header.Read(patched(counts - 4, 0x10)), Reading::NotAnArchive) << "a body inside the header";
}

TEST(VornaWebStream, ListsTheFilesOfAnArchiveFedInPiecesOfAnySize)
{
    const std::vector<WebArchiveFile> files = ThreeFiles();
    for (const bool endMarker : {true, false}) {
        const std::vector<uint8_t> archive = WriteWebArchive(files, {.endMarker = endMarker});
        // The first size takes the whole archive in one feed, while 13 bytes split even the header
        // over several.
        for (const size_t piece : {size_t{1} << 20, size_t{70001}, size_t{4096}, size_t{13}}) {
            Stream stream;
            stream.FeedInPieces(archive, piece);
            EXPECT_EQ(stream->GetError(), std::nullopt) << piece;
            EXPECT_TRUE(stream->IsComplete());
            EXPECT_EQ(stream->GetPublishedLevels(), 1);
            ASSERT_EQ(stream->GetMemoryBuffer()->GetFiles().size(), 3u);
            for (const WebArchiveFile& file : files)
                EXPECT_EQ(ReadFile(stream.Get(), file.name), file.bytes) << file.name << " " << piece;
        }
    }
}

TEST(VornaWebStream, EndsWithTheErrorOfABrokenArchive)
{
    const std::vector<uint8_t> archive = WriteWebArchive(ThreeFiles());
    VornaWebStreamHeader header;
    ASSERT_EQ(header.Read(archive), Reading::Valid);
    const size_t body = size_t(header.headerSize);

    std::vector<uint8_t> scrambled = archive;
    // Leaves the first 20 bytes of the body alone, so the properties still decode and the failure
    // comes from the data behind them.
    for (size_t i = body + 20; i < scrambled.size(); i += 7)
        scrambled[i] ^= 0x5A;
    std::vector<uint8_t> badProperties = archive;
    badProperties[body] = 0xFF;
    std::vector<uint8_t> hugeDictionary = archive;
    // The highest byte of the dictionary size, which stands with its lowest byte first in the
    // properties.
    hugeDictionary[body + 4] = 0xFF; // 4 GB of dictionary
    // A header size that the header reader allows, but that puts the body beyond the first chunk, which is all of
    // this small archive.
    std::vector<uint8_t> farBody = WriteWebArchive(std::vector<WebArchiveFile>{{"level0", FileBytes(1000, 1)}});
    const uint8_t farSize[] = {0x00, 0x01, 0xF0, 0x00};
    // The header size is 24 bytes before the end of the header, so 00 01 F0 00 puts the body at
    // 126976. The offset from the other archive fits, because both have one level and the header
    // holds no file names.
    std::memcpy(farBody.data() + body - 24, farSize, 4);

    // An archive cut short fails at the step that it starves: 20 bytes never make a header, 5
    // bytes of body are too few for the properties, and a missing tail shows as a bad length.
    const struct {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {{archive.begin(), archive.end() - 1000}, "Bad file length."},
        {{archive.begin(), archive.begin() + body + 5}, "Invalid Vorna Web File (Couldn't Decode Properties)."},
        {badProperties, "Invalid Vorna Web File (Couldn't Decode Properties)."},
        {hugeDictionary, "Invalid Vorna Web File (Couldn't Decode Properties)."},
        {scrambled, "Invalid Vorna Web File (Decompression Failure)."},
        {farBody, "Invalid Vorna Web File (Can't parse header)."},
        {{archive.begin(), archive.begin() + 20}, "Invalid Vorna Web File (Can't parse header)."},
    };
    for (const auto& broken : cases) {
        Stream stream;
        stream.FeedInPieces(broken.bytes, 5000);
        EXPECT_EQ(stream->GetError(), broken.error);
        EXPECT_FALSE(stream->IsComplete());
    }
}

TEST(VornaWebStream, RefusesADirectoryWhoseNamesOrRangesLeadOutside)
{
    // Besides paths that lead elsewhere, this covers the names that a cache entry uses for itself,
    // and a line break, which would split one name into two in the list of files in __info.
    for (const char* name : {"../escape", "a/b", "..", ".", "", "__info", "__lock", "two\nlines"}) {
        Stream stream;
        stream.FeedInPieces(WriteWebArchive(std::vector<WebArchiveFile>{{name, FileBytes(10, 1)}}), 4096);
        EXPECT_EQ(stream->GetError(), "Invalid Vorna Web File (Can't read Directory).") << name;
        EXPECT_TRUE(stream->GetMemoryBuffer()->GetFiles().empty());
    }
}

TEST(VornaWebStream, IsCompleteOnceItsWorkerEndsWellWhateverItsLevelsSay)
{
    const std::vector<WebArchiveFile> files = ThreeFiles();
    // A single level that ends with the third file, and none required, so no level can be what
    // makes the stream complete.
    std::vector<uint8_t> noLevels = WriteWebArchive(files, {.levels = {{3}}, .requiredLevels = 0});
    std::vector<uint8_t> beyond = WriteWebArchive(files, {.levels = {{3}}, .requiredLevels = 1});
    VornaWebStreamHeader header;
    ASSERT_EQ(header.Read(beyond), Reading::Valid);
    // The level's end lies beyond the data.
    const size_t end = size_t(header.headerSize) - 4 - 4;
    beyond[end] = 0x7F;
    for (const std::vector<uint8_t>* archive : {&noLevels, &beyond}) {
        Stream stream;
        stream.FeedInPieces(*archive, 50000);
        EXPECT_EQ(stream->GetError(), std::nullopt);
        EXPECT_TRUE(stream->IsComplete());
        EXPECT_EQ(stream->GetMemoryBuffer()->GetFiles().size(), 3u);
    }
}

TEST(VornaWebStream, PublishesEachLevelAsItsBytesArrive)
{
    // The worker takes whole chunks, so the first level ends well within the first.
    std::vector<WebArchiveFile> files = ThreeFiles();
    // Makes the middle file most of the archive, so three fifths of the bytes end inside it: the
    // first file is whole and the last has not begun.
    files[1].bytes = FileBytes(1500000, 2);
    const std::vector<uint8_t> archive = WriteWebArchive(files, {.levels = {{1}, {2}, {3}}, .requiredLevels = 1});
    Stream stream;
    // Enough for the first file, and then some, but far from all.
    stream->Feed(std::span(archive).first(archive.size() * 3 / 5), false);
    // Stops on an error too, so that a broken stream fails the checks below instead of looping for
    // ever.
    while (stream->GetPublishedLevels() == 0 && !stream->GetError()) {
        PublishAllWebStreams();
        std::this_thread::yield();
    }
    // Complete means that the required level is there, one of three; the rest is still to come.
    EXPECT_TRUE(stream->IsComplete());
    EXPECT_LT(stream->GetPublishedLevels(), 3);
    EXPECT_EQ(stream->GetMemoryBuffer()->GetFiles().count("mainData"), 1u);
    EXPECT_EQ(stream->GetMemoryBuffer()->GetFiles().count("sharedassets0.assets"), 0u);
    EXPECT_EQ(ReadFile(stream.Get(), "mainData"), files[0].bytes);

    // The same product as in the first feed, so no byte is skipped or sent twice.
    stream->Feed(std::span(archive).subspan(archive.size() * 3 / 5), true);
    stream->WaitUntilDone();
    EXPECT_EQ(stream->GetPublishedLevels(), 3);
    EXPECT_EQ(stream->GetMemoryBuffer()->GetFiles().size(), 3u);
}

std::string AsText(const std::vector<uint8_t>& bytes)
{
    // The size is passed along because the archive contains zero bytes, which would otherwise end
    // the text.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// A download of the path, with the creator's reference.
std::unique_ptr<WWW, void (*)(WWW*)> Download(const HttpServer& server, const std::string& path)
{
    WWW* download = WWWCurl::Create(server.Url(path), nullptr, -1, {});
    download->Retain();
    // The deleter gives the reference back instead of deleting the object, which its request may
    // still be using.
    return {download, [](WWW* www) { www->Release(); }};
}

TEST(WWWArchive, IsDoneOnceItsRequiredLevelsArriveWhileTheRestIsHeld)
{
    std::vector<WebArchiveFile> files = ThreeFiles();
    files[1].bytes = FileBytes(1500000, 2);
    const std::vector<uint8_t> archive = WriteWebArchive(files, {.levels = {{1}, {2}, {3}}, .requiredLevels = 1});
    HttpServer server;
    server.Serve("/game.vorna3d", {.body = AsText(archive), .holdAfter = archive.size() * 3 / 5});
    const auto download = Download(server, "/game.vorna3d");
    server.WaitUntilHeld("/game.vorna3d");
    while (!download->IsDone()) {
        PublishAllWebStreams();
        std::this_thread::yield();
    }
    ASSERT_NE(download->GetWebStream(), nullptr);
    EXPECT_EQ(download->GetError(), std::nullopt);
    // Taken before the rest arrives and used after it: later levels are added to this same stream,
    // not to a new one.
    const VornaWebStream& stream = *download->GetWebStream();
    EXPECT_EQ(stream.GetMemoryBuffer()->GetFiles().count("mainData"), 1u);
    EXPECT_EQ(stream.GetMemoryBuffer()->GetFiles().count("sharedassets0.assets"), 0u);

    server.Release("/game.vorna3d");
    download->BlockUntilDone();
    EXPECT_EQ(stream.GetPublishedLevels(), 3);
    EXPECT_EQ(ReadFile(stream, "sharedassets0.assets"), files[2].bytes);
}

TEST(WWWArchive, EndsItsStreamWhenTheDownloadFailsOrIsCancelled)
{
    const std::vector<uint8_t> archive = WriteWebArchive(ThreeFiles());
    HttpServer server;
    server.Serve("/cut.vorna3d", {.body = AsText(archive), .holdAfter = 5000, .cut = true});
    server.Serve("/held.vorna3d", {.body = AsText(archive), .holdAfter = 5000});
    server.Serve("/plain", {.body = "VornaWeX and more"});

    const auto cut = Download(server, "/cut.vorna3d");
    cut->BlockUntilDone();
    EXPECT_TRUE(cut->IsDone());
    ASSERT_NE(cut->GetWebStream(), nullptr);
    // Two errors for one cut: the download tells of the broken transfer, while its stream, given
    // an end after 5000 bytes, finds its length wrong.
    EXPECT_NE(cut->GetError().value_or(""), "");
    EXPECT_EQ(cut->GetWebStream()->GetError(), "Bad file length.");

    const auto held = Download(server, "/held.vorna3d");
    server.WaitUntilHeld("/held.vorna3d");
    held->Cancel();
    held->BlockUntilDone();
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(held->GetError(), "WWW request was cancelled");

    const auto plain = Download(server, "/plain");
    plain->BlockUntilDone();
    // The body starts like an archive but departs from the signature, so it stays plain data: no
    // stream, and no error either.
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    EXPECT_EQ(plain->GetError(), std::nullopt);
}

} // namespace
} // namespace Vorna
