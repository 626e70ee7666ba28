/*
 * Opens, finds and closes the streams that objects are read from. A path name becomes a file
 * index, which picks a slot in `m_Streams`; an empty slot is filled on demand by resolving the
 * name to a file and parsing its headers. Streams loaded under a name from outside take the same
 * slots, so later lookups by that name find them before the data folder is tried. Public calls
 * take `m_Lock` and then call each other, so that mutex must allow the same thread to lock it
 * again.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/PersistentStream.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

constexpr int32_t kFileBlockSize = 16384;

bool LeavesDataFolder(std::string path)
{
    ConvertToForwardSlashes(path);
    // The added slashes make a leading or trailing ".." match too: ".." becomes "/../" and is
    // caught, while "a..b" becomes "/a..b/" and passes.
    return IsAbsolutePath(path) || ("/" + path + "/").find("/../") != std::string::npos;
}

} // namespace

void PersistentManager::SetPathAlias(std::string_view name, std::string_view target)
{
    m_AliasName = name;
    m_AliasTarget = target;
}

std::string PersistentManager::ResolvePath(const std::string& path) const
{
    // The alias is tried before the folder check, so its target may lie outside the data folder.
    if (!m_AliasName.empty() && EqualsIgnoreCase(path, m_AliasName))
        return m_AliasTarget;
    // The name may be an external of a downloaded file.
    return path.empty() || LeavesDataFolder(path) ? std::string() : PathToAbsolutePath(path);
}

std::shared_ptr<PersistentManager::Stream>& PersistentManager::GetStreamSlot(int32_t fileIndex)
{
    // Index 5 with three slots grows the vector to six, the new ones null. Growth moves the slots,
    // so a returned reference holds only until the next call that may grow it.
    if (fileIndex >= std::ssize(m_Streams))
        m_Streams.resize(fileIndex + 1);
    return m_Streams[fileIndex];
}

std::shared_ptr<PersistentManager::Stream> PersistentManager::GetStream(int32_t fileIndex)
{
    if (const std::shared_ptr<Stream>& open = GetStreamSlot(fileIndex))
        return open;

    const std::string path = PathIndexToPathName(fileIndex);
    const std::string filePath = ResolvePath(path);
    // Nothing is stored on failure, so the slot stays null and the next request looks at the disk
    // again.
    if (filePath.empty() || !IsFileCreated(filePath))
        return nullptr;
    std::shared_ptr<Stream> stream = OpenStream(fileIndex, MakeFileCacher(filePath));
    if (stream && EqualsIgnoreCase(path, kBuiltinResourcesName))
        stream->GetFile().HideObjects();
    return stream;
}

std::unique_ptr<BlockCacher> PersistentManager::MakeFileCacher(std::string_view filePath) const
{
    return std::make_unique<FileCacher>(filePath, kFileBlockSize, m_CacheBlockBudget);
}

std::shared_ptr<PersistentManager::Stream>
PersistentManager::OpenStream(int32_t fileIndex, std::unique_ptr<BlockCacher> cacher, int32_t baseOffset)
{
    VORNA_PROFILE("Loading.LoadFileHeaders", Loading);
    std::unique_ptr<SerializedFile> file = SerializedFile::Open(std::move(cacher), baseOffset);
    if (!file)
        return nullptr;
    // The `Stream` is built before its slot is fetched. Its constructor may number new path names,
    // but it does not touch `m_Streams`.
    return GetStreamSlot(fileIndex) = std::make_shared<Stream>(*this, fileIndex, std::move(file));
}

SerializedFile* PersistentManager::GetSerializedFile(std::string_view path)
{
    const ScopedLock lock(m_Lock);
    // The raw pointer outlives this local share because the slot holds another one, until the
    // stream is unloaded.
    const std::shared_ptr<Stream> stream = GetStream(InsertPathName(path));
    return stream ? &stream->GetFile() : nullptr;
}

bool PersistentManager::LoadFileStream(std::string_view name, std::string_view filePath)
{
    const ScopedLock lock(m_Lock);
    if (IsStreamLoaded(name))
        LogError("Tryng to load a stream which is already loaded.");
    // A missing file returns false before `LoadExternalStream` closes what was open under the
    // name; an invalid one is noticed only after that.
    return IsFileCreated(filePath) && LoadExternalStream(name, MakeFileCacher(filePath), 0);
}

bool PersistentManager::LoadMemoryStream(std::string_view name, std::span<const uint8_t* const> blocks, int32_t length,
                                         int32_t baseOffset)
{
    const ScopedLock lock(m_Lock);
    return LoadExternalStream(name, std::make_unique<MemoryBlockCacher>(blocks, length), baseOffset);
}

bool PersistentManager::LoadExternalStream(std::string_view name, std::unique_ptr<BlockCacher> cacher,
                                           int32_t baseOffset)
{
    UnloadStream(name);
    if (!OpenStream(InsertPathName(name), std::move(cacher), baseOffset))
        return false;
    // This lock is taken inside `m_Lock`, never the other way round. `HasExternalStream` takes it
    // alone and so need not wait for a load.
    const std::scoped_lock lock(m_ExternalStreamsLock);
    m_ExternalStreams.emplace(name);
    return true;
}

void PersistentManager::UnloadStream(std::string_view name)
{
    const ScopedLock lock(m_Lock);
    const std::optional<int32_t> fileIndex = FindPathName(name);
    if (!fileIndex)
        return;
    GetStreamSlot(*fileIndex) = nullptr;
    const std::scoped_lock namesLock(m_ExternalStreamsLock);
    // Compares file indices, not spellings, so each name that leads to the closed file goes.
    std::erase_if(m_ExternalStreams, [&](const std::string& loaded) { return FindPathName(loaded) == fileIndex; });
}

bool PersistentManager::IsStreamLoaded(std::string_view name)
{
    const ScopedLock lock(m_Lock);
    const std::optional<int32_t> fileIndex = FindPathName(name);
    return fileIndex && GetStreamSlot(*fileIndex);
}

bool PersistentManager::HasExternalStream(std::string_view name) const
{
    const std::scoped_lock lock(m_ExternalStreamsLock);
    return m_ExternalStreams.contains(name);
}

} // namespace Vorna
