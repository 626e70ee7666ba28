/*
 * Opens files under advisory locks and reads or writes them at explicit positions.
 * `OpenFileHandle` opens, checks, locks and then empties, in that order, and the lock lasts until
 * the descriptor is closed. `File` adds the path and a running position, which moves on success
 * alone, and the functions for whole files are built on it.
 */
#include "Platform/System/File.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorna {
namespace {

// The process's umask takes bits away: 022 leaves 0644.
constexpr mode_t kPermissionsBeforeUmask = 0666;

/// A file system that knows no locks does not keep anyone out.
bool IsHeldByAnother(const FileDescriptor& file, FileMode mode)
{
    // Readers share the lock and writers exclude everyone. `flock` belongs to the opened file and
    // not to the process, so two `File` objects in one process keep each other out too.
    const int lock = (mode == FileMode::Read ? LOCK_SH : LOCK_EX) | LOCK_NB;
    return RetryOnInterrupt([&] { return flock(file.Get(), lock); }) != 0 && errno == EWOULDBLOCK;
}

FileDescriptor OpenFileHandle(std::string_view path, FileMode mode)
{
    // Indexed by the value of `FileMode`, so the order must match. `O_TRUNC` is absent because it
    // would empty a file that another writer still holds.
    constexpr int kAccess[] = {O_RDONLY, O_WRONLY | O_CREAT, O_RDWR | O_CREAT};
    const auto modeIndex = static_cast<size_t>(mode);
    if (modeIndex >= std::size(kAccess))
        return FileDescriptor();

    // Without O_NONBLOCK, opening a named pipe would wait for its other end.
    const int flags = kAccess[modeIndex] | O_CLOEXEC | O_NONBLOCK;
    const std::string systemPath = ToSystemPath(path);
    FileDescriptor file(RetryOnInterrupt([&] { return open(systemPath.c_str(), flags, kPermissionsBeforeUmask); }));

    struct stat status{};
    // A folder can be opened for reading, so it has to be turned away here.
    if (!file || fstat(file.Get(), &status) != 0 || S_ISDIR(status.st_mode) || IsHeldByAnother(file, mode))
        return FileDescriptor();
    // Emptied only now that nobody else is using it.
    const bool mustEmpty = mode == FileMode::Write && status.st_size > 0;
    if (mustEmpty && RetryOnInterrupt([&] { return ftruncate(file.Get(), 0); }) != 0)
        return FileDescriptor();
    return file;
}

} // namespace

bool File::Open(std::string_view path, FileMode mode)
{
    // Copied before closing, since `path` may be a view of `m_Path`, which `Close` clears.
    std::string newPath(path);
    Close();
    m_Handle = OpenFileHandle(newPath, mode);
    m_Position = 0;
    if (IsOpen())
        m_Path = std::move(newPath);
    return IsOpen();
}

void File::Close()
{
    if (!m_Handle.Close())
        LogError("Closing file " + m_Path);
    m_Path.clear();
}

uint64_t File::GetLength() const
{
    struct stat status{};
    return fstat(m_Handle.Get(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    if (!IsOpen()) {
        LogError("Reading failed because the file was not opened");
        return 0;
    }
    if (!m_Handle.ReadAt(position, buffer, size))
        return 0;
    m_Position = position + size;
    return size;
}

bool File::WriteAt(uint64_t position, const void* buffer, size_t size)
{
    if (!IsOpen()) {
        LogError("Writing failed because the file was not opened");
        return false;
    }
    if (!m_Handle.WriteAt(position, buffer, size))
        return false;
    m_Position = position + size;
    return true;
}

uint64_t GetFileLength(std::string_view path)
{
    File file;
    return file.Open(path, FileMode::Read) ? file.GetLength() : 0;
}

bool ReadStringFromFile(std::string& contents, std::string_view path)
{
    File file;
    if (!file.Open(path, FileMode::Read))
        return false;
    contents.resize(file.GetLength());
    // An empty file succeeds with 0 equal to 0, whereas a failed read returns 0 for a larger size.
    if (file.Read(0, contents.data(), contents.size()) == contents.size())
        return true;
    contents.clear();
    return false;
}

bool WriteStringToFile(std::string_view contents, std::string_view path)
{
    File file;
    return file.Open(path, FileMode::Write) && file.Write(contents.data(), contents.size());
}

} // namespace Vorna
