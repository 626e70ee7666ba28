/*
 * Splits the decompressed stream into separate files in a temporary folder, and turns that folder
 * into the URL's cache entry only when `Finish` succeeds. The first step of output gives the
 * directory, whose ranges `AddFile` keeps in `m_Files`; each step is then cut against those
 * ranges. A failure leaves its error, and the destructor removes the folder as long as
 * `m_TemporaryFolder` still names it.
 */
#include "Runtime/Web/WebStreamCacheWriter.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/CachingManager.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr const char* kNoSpace = "Not enough space in cache to write file.";
constexpr const char* kCannotWrite = "Couldn't write to cache file!";
constexpr const char* kCannotWriteInfo = "Couldn't write cache header file";
constexpr const char* kCannotMove = "Couldn't move cache data into place.";

} // namespace

WebStreamCacheWriter::WebStreamCacheWriter(std::string url, int32_t version) : m_Url(std::move(url)), m_Version(version)
{
    CachingManager& cache = GetCachingManager();
    // A new download replaces the entry it is for.
    cache.DeleteFromCache(m_Url);
    const std::string temporary = cache.GetCacheRootPath(std::nullopt, std::nullopt, false);
    if (!temporary.empty()) {
        const std::string folder = JoinPath(JoinPath(temporary, "Temp"), GUIDToString(GenerateGUID()));
        // The member is set only once the folder exists; an empty name tells the destructor that
        // there is nothing to delete.
        if (CreateDirectoryRecursive(folder)) {
            m_TemporaryFolder = folder;
            m_Lock.Open(JoinPath(folder, "__lock"), FileMode::Write);
        }
    }
    if (!m_Lock.IsOpen())
        SetError(kCannotWrite);
}

WebStreamCacheWriter::~WebStreamCacheWriter()
{
    // Files and lock are let go first, since some platforms refuse to delete a file that is open.
    m_Files.clear();
    m_Lock.Close();
    if (!m_TemporaryFolder.empty())
        DeleteDirectoryRecursive(m_TemporaryFolder);
}

void WebStreamCacheWriter::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    m_Files[name].range = {start, end};
}

void WebStreamCacheWriter::Write(std::span<const uint8_t> output)
{
    // `Decode` moves the count on only after this returns, so it is still where the step begins.
    const uint32_t position = GetDecompressedCount();
    if (!m_DirectoryRead) {
        if (GetCachingManager().GetSpaceAvailable() < static_cast<int64_t>(GetDecompressedSize())) {
            SetError(kNoSpace);
            return;
        }
        if (!ReadDirectory(output))
            return;
        m_DirectoryRead = true;
    }
    const uint64_t stepEnd = uint64_t{position} + output.size();
    for (auto& [name, file] : m_Files) {
        const FileRange range = file.range;
        // An empty file is made with the step that reaches its place.
        if (file.done || range.start > stepEnd || (range.start == stepEnd && range.end > range.start))
            continue;
        if (!file.file) {
            file.file = std::make_unique<File>();
            if (!file.file->Open(JoinPath(m_TemporaryFolder, name), FileMode::Write)) {
                SetError(kCannotWrite);
                return;
            }
        }
        // With full steps, a file at 200000 to 300000 gets 62144 bytes from the first, at its
        // offset 0, and 37856 from the second, at its offset 62144.
        const uint32_t from = std::max(range.start, position);
        const auto to = static_cast<uint32_t>(std::min<uint64_t>(range.end, stepEnd));
        if (to > from) {
            if (!file.file->WriteAt(from - range.start, output.data() + (from - position), to - from)) {
                SetError(kCannotWrite);
                return;
            }
            m_BytesWritten += to - from;
        }
        if (to == range.end) {
            file.file.reset();
            file.done = true;
        }
    }
}

void WebStreamCacheWriter::Finish()
{
    if (HasError())
        return;
    std::string info = FormatString("%d\n", m_Version);
    for (const auto& [name, file] : m_Files)
        info += name + "\n";
    if (!WriteStringToFile(info, JoinPath(m_TemporaryFolder, "__info"))) {
        SetError(kCannotWriteInfo);
        return;
    }
    CachingManager& cache = GetCachingManager();
    const std::string entry = cache.GetEntryPath(m_Url);
    if (entry.empty() || cache.GetCacheRootPath(cache.GetCacheName(), std::nullopt, true).empty()) {
        SetError(kCannotMove);
        return;
    }
    // The entry replaced here may have been in use when the download began, so it was kept until now.
    if (IsDirectoryCreated(entry)) {
        // Measured before the deletion, and taken off the count only if that succeeds.
        const uint64_t replaced = GetFolderSize(entry);
        if (DeleteDirectoryRecursive(entry))
            cache.AddBytesUsed(-static_cast<int64_t>(replaced));
    }
    // The lock stays held through the move, so that no cleaning takes the folder meanwhile.
    if (!MoveFolderDurably(m_TemporaryFolder, entry)) {
        SetError(kCannotMove);
        return;
    }
    // Nothing is left at the old path; the empty name keeps the destructor from deleting there.
    m_TemporaryFolder.clear();
    m_Lock.Close();
    DeleteFileOrDirectory(JoinPath(entry, "__lock"));
    cache.AddBytesUsed(static_cast<int64_t>(m_BytesWritten + info.size()));
    EndCoder();
}

} // namespace Vorna
