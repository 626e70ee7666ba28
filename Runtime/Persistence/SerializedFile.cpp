/*
 * Opens a serialized file, looks up its objects by path id and reads them into memory. The
 * metadata is read once on opening, and lookups then work on its object table, which must be
 * sorted by path id. `ReadObject` reads straight through when the stored layout matches the class
 * as it is now, and otherwise goes by the stored type tree. The result of that comparison is
 * remembered for later objects of the same type.
 */
#include "Runtime/Persistence/SerializedFile.h"

#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Serialize/BlockCacher.h"
#include "Runtime/Serialize/TransferFunctions/FastBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

// Holds references to the cacher and the mapper, so it must not outlive the call that built it.
struct ObjectSource {
    BlockCacher& cacher;
    StreamRange range;
    TransferOptions options;
    ReferenceMapper& mapper;
};

// The byte order is a template argument, so it is settled once per object and not for each value.
template <bool Swap> void ReadExactly(Object& object, const ObjectSource& source)
{
    FastBinaryRead<Swap> reader(source.cacher, source.range, source.options, &source.mapper);
    if constexpr (Swap)
        object.ReadBinarySwapped(reader);
    else
        object.ReadBinary(reader);
    // Here every stored byte must be used: for a size of 40, ending at 36 is logged just as 44 is.
    // The object is kept either way.
    if (reader.End() - source.range.position != source.range.size)
        LogError("position - byteStart != info.byteSize");
}

void ReadTolerantly(Object& object, const ObjectSource& source, const TypeTree& storedType)
{
    // `Reset` may touch what is shared. On the loader thread the constructor's defaults stand in for it.
    if (!HasAny(source.options, TransferOptions::LoaderThread))
        object.Reset();

    // Fields that the stored type lacks keep the defaults they had before this read.
    SafeBinaryRead reader(storedType, source.cacher, source.range, source.options, &source.mapper);
    object.ReadSafe(reader);
    // Only an overrun is logged. Ending short is normal here, since the file may hold fields the
    // class does not read.
    if (reader.End() - source.range.position > source.range.size)
        LogError("position - byteStart > info.byteSize");
}

} // namespace

bool CanCreateClass(ClassID classID)
{
    const ClassInfo* info = GetClassInfo(classID);
    return info && !info->IsAbstract();
}

std::unique_ptr<SerializedFile> SerializedFile::Open(std::unique_ptr<BlockCacher> cacher, int32_t baseOffset)
{
    std::optional<FileMetadata> metadata = ReadFileMetadata(*cacher, baseOffset);
    // The cacher was passed by value, so it is destroyed too when the metadata cannot be read.
    if (!metadata)
        return nullptr;
    return std::unique_ptr<SerializedFile>(new SerializedFile(std::move(cacher), baseOffset, std::move(*metadata)));
}

SerializedFile::SerializedFile(std::unique_ptr<BlockCacher> cacher, int32_t baseOffset, FileMetadata metadata)
    : m_Cacher(std::move(cacher)), m_BaseOffset(baseOffset), m_Metadata(std::move(metadata))
{
}

SerializedFile::~SerializedFile() = default;

const ObjectInfo* SerializedFile::FindObjectInfo(int32_t pathID) const
{
    const std::span objects = m_Metadata.objects;
    if (objects.empty())
        return nullptr;

    // After the managers, path ids mostly run without gaps, so counting back from the last one saves the search.
    auto index = static_cast<size_t>(std::ssize(objects) - 1 - objects.back().pathID + pathID);
    // Take path ids 1, 2, 3, 10, 11, 12, 13, 14. For 12 the guess is 8 - 1 - 14 + 12 = 5, which is
    // right. For 2 it is -5, which turns into a huge unsigned index, fails the range check and
    // leads to the binary search.
    if (index >= objects.size() || objects[index].pathID != pathID)
        index = std::ranges::lower_bound(objects, pathID, {}, &ObjectInfo::pathID) - objects.begin();
    // The search may end one past the last entry, hence the range check. Destroyed objects keep
    // their place in the table but count as not found.
    const bool isFound = index < objects.size() && objects[index].pathID == pathID && !objects[index].isDestroyed;
    return isFound ? &objects[index] : nullptr;
}

ClassID SerializedFile::GetClassID(int32_t pathID) const
{
    const ObjectInfo* info = FindObjectInfo(pathID);
    return info ? info->classID : ClassID::Undefined;
}

std::vector<int32_t> SerializedFile::GetAllFileIDs() const
{
    std::vector<int32_t> pathIDs;
    pathIDs.reserve(m_Metadata.objects.size());
    for (const ObjectInfo& info : m_Metadata.objects) {
        // Objects whose class is unknown to this program or abstract are skipped, so callers get
        // only ids that can be created. Table order is kept.
        if (!info.isDestroyed && CanCreateClass(info.classID))
            pathIDs.push_back(info.pathID);
    }
    return pathIDs;
}

void SerializedFile::MarkObjectDestroyed(int32_t pathID)
{
    // The lookup gives a const pointer, so its offset is used to reach the writable entry. An
    // object already marked is not found, and a second call does nothing.
    if (const ObjectInfo* info = FindObjectInfo(pathID))
        m_Metadata.objects[info - m_Metadata.objects.data()].isDestroyed = true;
}

void SerializedFile::ReadObject(const ObjectInfo& info, Object& object, ReadingThread thread, ReferenceMapper& mapper)
{
    // Stored offsets count from where the file begins within its container: a base of 4096 and a
    // start of 128 read from 4224.
    ObjectSource source{*m_Cacher,
                        {m_BaseOffset + info.byteStart, info.byteSize, m_BaseOffset},
                        TransferOptions::SerializedFile | TransferOptions::FileReferences,
                        mapper};
    if (m_Metadata.isBigEndian)
        source.options |= TransferOptions::SwapBytes;
    if (thread == ReadingThread::Loader)
        source.options |= TransferOptions::LoaderThread;

    // Set before the read, so the object already counts as persistent while its own reading code
    // runs.
    object.SetPersistent(true);
    if (!IsStoredInCurrentLayout(info.typeID, object))
        ReadTolerantly(object, source, m_Metadata.types.at(info.typeID));
    else if (m_Metadata.isBigEndian)
        ReadExactly<true>(object, source);
    else
        ReadExactly<false>(object, source);

    // Not the override: a game object's would load its components.
    if (m_HidesObjects)
        object.Object::SetHideFlags(HideFlags::All);
}

bool SerializedFile::IsStoredInCurrentLayout(int32_t typeID, Object& object)
{
    // Without stored type trees there is nothing to compare, so the data is taken to be in the
    // current layout.
    if (m_Metadata.types.empty())
        return true;
    // The tree can differ between objects of one class, so a remembered answer for the class would
    // not hold.
    if (object.IsTypeTreePerInstance())
        return false;

    // The key includes the object's class, as the stored type id alone does not say which current
    // layout to compare with. A new entry starts as false and is settled below, so the trees are
    // built and compared once per pair.
    const auto [known, isNew] = m_IsCurrentLayout.try_emplace({typeID, object.GetClassID()});
    if (isNew) {
        TypeTree currentType;
        BuildObjectTypeTree(object, currentType, TransferOptions::SerializedFile | TransferOptions::ComparisonTree);
        known->second = HaveSameLayout(m_Metadata.types.at(typeID), currentType);
    }
    return known->second;
}

} // namespace Vorna
