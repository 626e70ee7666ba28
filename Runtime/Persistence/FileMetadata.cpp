/*
 * Reads and checks the header and metadata of a serialized file, without touching the objects'
 * bytes. ReadHeader comes first, since MetadataReader needs the sizes to place its window at the
 * end of the file and the version to know which fields to expect. ReadFileMetadata then checks the
 * object records against the data range and the type trees. A bad header or metadata block rejects
 * the whole file, a bad record only its object.
 */
#include "Runtime/Persistence/FileMetadata.h"

#include "Runtime/Serialize/BlockCacheReader.h"
#include "Runtime/Serialize/BlockCacher.h"
#include "Runtime/Serialize/TypeTreeFile.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

using namespace FileFormat;

// Four 32-bit and two 16-bit fields: 4 * 4 + 2 * 2 = 20 bytes.
constexpr int32_t kObjectRecordSize = 20;

struct Header {
    int32_t metadataSize;
    int32_t fileSize;
    int32_t version;

    // The metadata comes last, so a file of 1000 bytes with 200 of metadata has its objects below
    // 800.
    int32_t GetDataEnd() const { return fileSize - metadataSize; }
};

std::optional<Header> ReadHeader(BlockCacher& cacher, int32_t baseOffset)
{
    const int64_t length = int64_t{cacher.GetStreamLength()} - baseOffset;
    if (baseOffset < 0 || length < kHeaderSize)
        return std::nullopt;

    BlockCacheReader reader(cacher, {baseOffset, kHeaderSize});
    const auto readWord = [&] { return reader.ReadValue<int32_t>(true); };
    const Header header{readWord(), readWord(), readWord()};
    // The stated size must match the rest of the stream exactly. Metadata no larger than the file
    // keeps GetDataEnd from going negative.
    const bool isValid = header.fileSize == length && header.metadataSize > 0 &&
                         header.metadataSize <= header.fileSize && header.version >= kOldestVersion &&
                         header.version <= kCurrentVersion;
    return isValid ? std::optional(header) : std::nullopt;
}

class MetadataReader {
public:
    MetadataReader(BlockCacher& cacher, int32_t baseOffset, const Header& header)
        : m_Reader(cacher, {baseOffset + header.GetDataEnd(), header.metadataSize})
    {
        m_Metadata.version = header.version;
    }

    std::optional<FileMetadata> ReadMetadata()
    {
        const auto byteOrder = Read<uint8_t>();
        m_Metadata.isBigEndian = byteOrder == 1;
        if (byteOrder > 1 || !ReadTypes())
            return std::nullopt;

        m_Metadata.objects.resize(ReadCount(kObjectRecordSize));
        // The braces are evaluated from left to right and fill ObjectInfo in declaration order, so
        // reordering its fields would change what is read.
        for (ObjectInfo& info : m_Metadata.objects)
            info = {Read(), Read(), Read(), Read(), ClassID{Read<int16_t>()}, Read<int16_t>() != 0};
        // Externals vary in length and their count is checked against one byte each, so the loop
        // also stops once the reader is corrupted.
        for (int32_t left = ReadCount(); left > 0 && !m_Reader.IsCorrupted(); --left)
            m_Metadata.externals.push_back(ReadExternal());
        if (m_Metadata.version >= kVersionWithGUIDs)
            m_Metadata.trailingText = m_Reader.ReadTerminatedString();
        return m_Reader.IsCorrupted() ? std::nullopt : std::optional(std::move(m_Metadata));
    }

private:
    template <class T = int32_t> T Read() { return m_Reader.ReadValue<T>(m_Metadata.isBigEndian); }

    // A count that fails the check becomes 0, so that no resize or loop runs on it.
    int32_t ReadCount(int32_t minimumRecordSize = 1)
    {
        const int32_t count = Read();
        return m_Reader.CheckCount(count, minimumRecordSize) ? count : 0;
    }

    bool ReadTypes()
    {
        for (int32_t left = ReadCount(); left > 0; --left) {
            const int32_t typeID = Read();
            std::optional<TypeTree> tree = ReadTypeTreeFromFile(m_Reader, m_Metadata.version, m_Metadata.isBigEndian);
            if (!tree)
                return false;
            // If a type id appears twice, the later tree replaces the earlier one.
            m_Metadata.types[typeID] = std::move(*tree);
        }
        return true;
    }

    FileIdentifier ReadExternal()
    {
        FileIdentifier external;
        if (m_Metadata.version >= kVersionWithAuxiliaryNames)
            external.auxiliaryName = m_Reader.ReadTerminatedString();
        if (m_Metadata.version >= kVersionWithGUIDs) {
            for (uint32_t& word : external.guid.data)
                word = Read<uint32_t>();
            external.type = Read();
        }
        external.pathName = m_Reader.ReadTerminatedString();
        return external;
    }

    BlockCacheReader m_Reader;
    FileMetadata m_Metadata;
};

/// Null for a sound record.
const char* FindFault(const ObjectInfo& info, const FileMetadata& metadata, int32_t dataEnd)
{
    // Subtracting avoids the overflow that adding start and size could cause. With a data end of
    // 800, start 700 and size 150 fail, since 150 is more than the 100 bytes left.
    if (info.byteStart < 0 || info.byteSize < 0 || info.byteSize > dataEnd - info.byteStart)
        return "lies outside the object data";
    if (!metadata.types.empty() && !metadata.types.contains(info.typeID))
        return "has no type tree";
    return nullptr;
}

} // namespace

std::optional<FileMetadata> ReadFileMetadata(BlockCacher& cacher, int32_t baseOffset)
{
    const std::optional<Header> header = ReadHeader(cacher, baseOffset);
    std::optional<FileMetadata> metadata;
    if (header)
        metadata = MetadataReader(cacher, baseOffset, *header).ReadMetadata();
    if (!metadata) {
        LogError("The file '" + cacher.GetPathName() + "' has an invalid " + (header ? "metadata block." : "header."));
        return std::nullopt;
    }

    for (ObjectInfo& info : metadata->objects) {
        // Records already marked destroyed are not checked. A faulty one gets the same mark, and
        // the other objects stay usable.
        if (const char* fault = info.isDestroyed ? nullptr : FindFault(info, *metadata, header->GetDataEnd())) {
            LogError(FormatString("Object %d of the file '%s' %s.", info.pathID, cacher.GetPathName().c_str(), fault));
            info.isDestroyed = true;
        }
    }
    return metadata;
}

} // namespace Vorna
