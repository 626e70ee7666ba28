/*
 * Keeps preferences in a map that mirrors a journal on disk, which other processes may write too.
 * A read replays the journal first if the file has changed. A change takes the lock, catches up,
 * appends one record and only then updates the map. Replayed and new records both go through
 * Apply, which also keeps the count of live bytes that tells when the journal is due for a
 * rewrite.
 */
#include "Runtime/Settings/PreferenceFile.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"

#include <cstring>

// The file is the signature and then the records. A record is a RecordHeader, the name, the value, and the checksum of
// these three. Numbers are little-endian.

namespace Vorna {
namespace {

constexpr std::string_view kSignature = "Vorna preferences 1\n";

/// How far the journal may outgrow twice its live records.
constexpr uint64_t kHistoryAllowance = 256 << 10;

// These numbers are stored in the file, so existing ones must keep their meaning.
enum class RecordKind : uint32_t { Deletion = 0, Number = 1, Text = 2 };

// Written as it lies in memory: three fields of four bytes, 12 in all, with no padding between
// them.
struct RecordHeader {
    RecordKind kind;
    uint32_t nameSize;
    uint32_t valueSize;
};

using Checksum = uint32_t;

constexpr Checksum kFnvOffsetBasis = 2166136261;
constexpr Checksum kFnvPrime = 16777619;

/// FNV-1a.
Checksum ComputeChecksum(std::string_view bytes)
{
    Checksum hash = kFnvOffsetBasis;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<uint8_t>(byte)) * kFnvPrime;
    return hash;
}

// The view borrows the value, which must outlive it.
template <class T> std::string_view AsBytes(const T& value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

template <class T> T FromBytes(std::string_view bytes)
{
    T value;
    // A record can start at any offset, so the bytes are copied rather than read through a cast
    // pointer, which could be misaligned.
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

std::string_view GetValueBytes(const Preference& value)
{
    const auto* const number = std::get_if<int32_t>(&value);
    return number ? AsBytes(*number) : std::get<std::string>(value);
}

RecordKind GetKind(const std::optional<Preference>& value)
{
    if (!value)
        return RecordKind::Deletion;
    return std::holds_alternative<int32_t>(*value) ? RecordKind::Number : RecordKind::Text;
}

// The sum is made in 64 bits, so two huge sizes from a damaged header cannot wrap round to a small
// one. A number named "Score" takes 12 + 5 + 4 + 4 = 25 bytes.
uint64_t GetRecordSize(uint64_t nameSize, uint64_t valueSize)
{
    return sizeof(RecordHeader) + nameSize + valueSize + sizeof(Checksum);
}

} // namespace

std::string PreferenceFile::Record::Encode() const
{
    const std::string_view valueBytes = value ? GetValueBytes(*value) : "";
    const RecordHeader header{GetKind(value), static_cast<uint32_t>(name.size()),
                              static_cast<uint32_t>(valueBytes.size())};
    std::string bytes(AsBytes(header));
    bytes.append(name).append(valueBytes);
    // The checksum is computed before append changes the text, and its temporary lasts until the
    // end of the statement.
    return bytes.append(AsBytes(ComputeChecksum(bytes)));
}

// The bytes move forward only on success, so after a failure they still start at the bad record.
// The name in the result is a view into them.
std::optional<PreferenceFile::Record> PreferenceFile::Record::Decode(std::string_view& bytes)
{
    if (bytes.size() < sizeof(RecordHeader))
        return std::nullopt;
    const auto header = FromBytes<RecordHeader>(bytes);
    const uint64_t size = GetRecordSize(header.nameSize, header.valueSize);
    // Catches a record whose end was never written, before anything past the header is read.
    if (size > bytes.size())
        return std::nullopt;
    const std::string_view checked = bytes.substr(0, size - sizeof(Checksum));
    if (ComputeChecksum(checked) != FromBytes<Checksum>(bytes.substr(checked.size())))
        return std::nullopt;

    Record record{checked.substr(sizeof header, header.nameSize)};
    const std::string_view valueBytes = checked.substr(sizeof header + header.nameSize);
    // A number must have exactly four bytes. A matching checksum is not enough: an unknown kind is
    // refused as well.
    if (header.kind == RecordKind::Text)
        record.value = std::string(valueBytes);
    else if (header.kind == RecordKind::Number && valueBytes.size() == sizeof(int32_t))
        record.value = FromBytes<int32_t>(valueBytes);
    else if (header.kind != RecordKind::Deletion)
        return std::nullopt;
    bytes.remove_prefix(size);
    return record;
}

const Preference* PreferenceFile::Find(std::string_view name)
{
    // Without a change on disk, a lookup needs neither the lock nor a read. CatchUp asks again
    // once the lock is held.
    if (m_File.HasChanged()) {
        const FileDescriptor lock = m_File.Lock();
        if (!CatchUp())
            return nullptr;
    }
    return FindLoaded(name);
}

void PreferenceFile::DeleteAll()
{
    const FileDescriptor lock = m_File.Lock();
    // Replaying an empty journal clears the values, the live size and the damage flag together. If
    // the file cannot be deleted, the values stay.
    if (m_File.Delete())
        m_IsDamaged = !Replay("");
}

bool PreferenceFile::Change(Record record)
{
    FileDescriptor lock = m_File.Lock();
    // Locking can fail because the folder does not exist yet, so it is created and the lock tried
    // once more.
    if (!lock && CreateDirectoryRecursive(GetParentPath(m_File.GetPath())))
        lock = m_File.Lock();
    if (!lock || !CatchUp())
        return false;

    const Preference* const current = FindLoaded(record.name);
    // Setting the value that is already there, or deleting a name that is absent, succeeds without
    // a write. The comparison is with the file's latest state, as CatchUp has just run.
    if (current ? record.value == *current : !record.value)
        return true;

    // What is added after damage would never be read.
    const bool isMostlyHistory = m_File.GetLength() > 2 * m_LiveSize + kHistoryAllowance;
    // With 100 KiB of live records, the rewrite comes once the file exceeds 2 * 100 + 256 = 456
    // KiB.
    if ((m_IsDamaged || isMostlyHistory) && !Rewrite())
        return false;
    // The length is asked after a possible rewrite, which has already put the signature in place.
    // A new file gets signature and record in one write.
    if (!m_File.Append(ConcatStrings(m_File.GetLength() == 0 ? kSignature : "", record.Encode())))
        return false;
    // Comes after the append, so a failed write leaves the map as it was.
    Apply(std::move(record));
    return true;
}

/// Takes in what other instances of the game have written. False when the file cannot be read.
bool PreferenceFile::CatchUp()
{
    if (!m_File.HasChanged())
        return true;
    const std::optional<std::string> journal = m_File.Read();
    if (!journal)
        return false;
    // Damage is no failure here: the values before it are usable, and the flag makes the next real
    // change rewrite the file first.
    m_IsDamaged = !Replay(*journal);
    if (m_IsDamaged)
        LogError("The preferences file is damaged; defaults replace what was lost: " + m_File.GetPath());
    return true;
}

/// Makes the values those of the journal. False when it stopped at damage.
bool PreferenceFile::Replay(std::string_view journal)
{
    m_Values.clear();
    m_LiveSize = 0;
    if (journal.starts_with(kSignature)) {
        journal.remove_prefix(kSignature.size());
        // Stops at the end or at the first bad record; what is left in the journal tells which.
        // Text without the signature is left whole and so counts as damaged, while an empty
        // journal does not.
        while (std::optional<Record> record = Record::Decode(journal))
            Apply(std::move(*record));
    }
    return journal.empty();
}

// Writes one record for each current value, so overwritten values, deletions and anything after
// damage drop out.
bool PreferenceFile::Rewrite()
{
    std::string journal(kSignature);
    for (const auto& [name, value] : m_Values)
        journal += Record{name, value}.Encode();
    if (!m_File.Replace(journal))
        return false;
    m_IsDamaged = false;
    return true;
}

const Preference* PreferenceFile::FindLoaded(std::string_view name) const
{
    const auto entry = m_Values.find(name);
    return entry != m_Values.end() ? &entry->second : nullptr;
}

// The name must not point into m_Values, because the old entry is erased before the name is
// copied.
void PreferenceFile::Apply(Record record)
{
    if (const auto old = m_Values.find(record.name); old != m_Values.end()) {
        m_LiveSize -= GetRecordSize(old->first.size(), GetValueBytes(old->second).size());
        // Names compare without regard to case, so erasing instead of assigning lets the key take
        // the newest spelling.
        m_Values.erase(old);
    }
    if (record.value) {
        // The size must be taken before the value is moved out on the next line.
        m_LiveSize += GetRecordSize(record.name.size(), GetValueBytes(*record.value).size());
        m_Values.emplace(record.name, std::move(*record.value));
    }
}

} // namespace Vorna
