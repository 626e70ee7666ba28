/*
 * Lays out one serialized file as header, object data and metadata. Room for the header is
 * reserved first; writing the objects then fills the tables of objects, types and external files
 * as a side effect. Finish writes those tables behind the data and comes back for the header,
 * whose sizes are known only then. Every object must therefore be written before Finish, which is
 * called once because it gives the bytes away.
 */
#include "Tools/DataBuilder/FileWriter.h"

#include "Runtime/Serialize/TypeTreeFile.h"

#include <algorithm>

namespace Vorna {
namespace {

using namespace FileFormat;

/// Its type trees have no flags that could tell of padding.
constexpr int32_t kVersionWithoutPadding = 3;

class FileWriter {
public:
    // The file name is held as a view and the places by reference, so both must outlive the
    // writer.
    FileWriter(std::string_view fileName, const StoredPlaces& places, const FileOptions& options)
        : m_FileName(fileName),
          m_Places(places),
          m_HasTypeTrees(options.hasTypeTrees),
          m_Metadata{.version = options.version, .isBigEndian = options.byteOrder == ByteOrder::BigEndian}
    {
        // With the header's room taken up, writer positions are offsets from the start of the
        // file.
        m_Writer.WriteZeros(kHeaderSize);
    }

    void WriteObject(const StoredObject& object)
    {
        m_Writer.Align();
        // Taken after aligning, so the padding between two objects counts toward neither.
        const int32_t start = m_Writer.GetPosition();
        object.fields.Write(m_Writer, {.swapBytes = m_Metadata.isBigEndian,
                                       .pads = m_Metadata.version != kVersionWithoutPadding,
                                       .resolve = [this](const Field::Target& target) { return Resolve(target); }});
        m_Metadata.objects.push_back(
            {object.reference.pathID, start, m_Writer.GetPosition() - start, GetTypeID(object), object.classID});
    }

    std::vector<uint8_t> Finish()
    {
        const int32_t dataEnd = m_Writer.GetPosition();
        WriteMetadata();
        const int32_t fileSize = m_Writer.End();

        // A second writer on the same cacher starts at the front and overwrites the reserved
        // zeros. Its words are big-endian whatever the byte order of the file. If the data ends at
        // 1000 and the metadata takes 200 bytes, they are 200, 1200 and the version.
        BlockCacheWriter header(m_Cacher);
        for (const int32_t word : {fileSize - dataEnd, fileSize, m_Metadata.version})
            header.WriteValue(word, true);
        header.End();
        // The header writer shares this vector, so the length is set to the file's size before the
        // bytes are moved out.
        m_Bytes.resize(fileSize);
        return std::move(m_Bytes);
    }

private:
    // An instance id without a stored place and a path id of 0 both give a null reference. Neither
    // reaches GetFileID, so a null reference adds no external file.
    FileReference Resolve(const Field::Target& target)
    {
        const StoredReference* stored = std::get_if<StoredReference>(&target);
        if (!stored) {
            const auto place = m_Places.find(std::get<int32_t>(target));
            stored = place != m_Places.end() ? &place->second : nullptr;
        }
        return stored && stored->pathID != 0 ? FileReference{GetFileID(stored->fileName), stored->pathID}
                                             : FileReference();
    }

    // 0 means this file, and the others count from 1 in the order in which they are first
    // referenced. For a new name the search ends at the list's size, which is just the index that
    // the appended entry gets.
    int32_t GetFileID(const std::string& fileName)
    {
        if (fileName == m_FileName)
            return 0;
        std::vector<FileIdentifier>& externals = m_Metadata.externals;
        const auto index = std::ranges::find(externals, fileName, &FileIdentifier::pathName) - externals.begin();
        if (index == std::ssize(externals))
            externals.push_back({.pathName = fileName});
        return static_cast<int32_t>(index) + 1;
    }

    /// A class's first layout goes under its class id, and further ones under negative numbers.
    int32_t GetTypeID(const StoredObject& object)
    {
        auto typeID = static_cast<int32_t>(object.classID);
        if (!m_HasTypeTrees)
            return typeID;

        TypeTree tree = object.fields.BuildTypeTree();
        // All known layouts are searched, not only those of the object's class; the class id has
        // its own place in the object's entry.
        for (const auto& [knownID, known] : m_Metadata.types) {
            if (HaveSameLayout(tree, known))
                return knownID;
        }
        // The map is sorted, so its first key is the lowest id in use. If only positive ids exist,
        // the next is min(id, 0) - 1 = -1, and after that -2.
        if (m_Metadata.types.contains(typeID))
            typeID = std::min(m_Metadata.types.begin()->first, 0) - 1;
        m_Metadata.types.emplace(typeID, std::move(tree));
        return typeID;
    }

    // Numbers go out as 32 bits unless another type is named, which also narrows the size_t
    // counts.
    template <class T = int32_t> void Write(auto value)
    {
        m_Writer.WriteValue(static_cast<T>(value), m_Metadata.isBigEndian);
    }

    void WriteMetadata()
    {
        // A single byte reads the same in either order, so it can come before the words whose
        // order it tells.
        Write<uint8_t>(m_Metadata.isBigEndian);
        Write(m_Metadata.types.size());
        for (const auto& [typeID, tree] : m_Metadata.types) {
            Write(typeID);
            WriteTypeTreeToFile(m_Writer, tree, m_Metadata.version, m_Metadata.isBigEndian);
        }

        Write(m_Metadata.objects.size());
        for (const ObjectInfo& info : m_Metadata.objects) {
            for (const int32_t word : {info.pathID, info.byteStart, info.byteSize, info.typeID})
                Write(word);
            Write<int16_t>(info.classID);
            Write<int16_t>(info.isDestroyed);
        }

        Write(m_Metadata.externals.size());
        for (const FileIdentifier& external : m_Metadata.externals)
            WriteExternal(external);
        if (m_Metadata.version >= kVersionWithGUIDs)
            m_Writer.WriteTerminatedString(m_Metadata.trailingText);
    }

    // Which fields precede the path name depends on the version; the name itself comes last in
    // each.
    void WriteExternal(const FileIdentifier& external)
    {
        if (m_Metadata.version >= kVersionWithAuxiliaryNames)
            m_Writer.WriteTerminatedString(external.auxiliaryName);
        if (m_Metadata.version >= kVersionWithGUIDs) {
            for (const uint32_t word : external.guid.data)
                Write(word);
            Write(external.type);
        }
        m_Writer.WriteTerminatedString(external.pathName);
    }

    std::string_view m_FileName;
    const StoredPlaces& m_Places;
    bool m_HasTypeTrees;
    FileMetadata m_Metadata;
    // The declaration order matters: the cacher is built on the vector and the writer on the
    // cacher.
    std::vector<uint8_t> m_Bytes;
    VectorCacher m_Cacher{m_Bytes};
    BlockCacheWriter m_Writer{m_Cacher};
};

} // namespace

std::vector<uint8_t> WriteSerializedFile(std::string_view fileName, const std::map<int32_t, StoredObject>& objects,
                                         const StoredPlaces& places, const FileOptions& options)
{
    FileWriter writer(fileName, places, options);
    // The map gives the objects by rising path id, so the object table is sorted and the order in
    // which objects were added does not show.
    for (const auto& [pathID, object] : objects)
        writer.WriteObject(object);
    return writer.Finish();
}

} // namespace Vorna
