/*
 * Tells whether a file has changed by comparing its inode, length and modification time with those
 * noted at the last read or write. Read, Append, Replace and Delete each end in Remember when they
 * succeed, which takes over the open descriptor and notes the new version. A caller that changes
 * the file first takes Lock, then reads again if HasChanged, because Append writes at the
 * remembered length.
 */
#include "Platform/System/SharedFile.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Paths.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorna {
namespace {

FileDescriptor Open(const std::string& path, int flags)
{
    // The lock belongs to the open file, so a program started meanwhile would keep it held if it
    // inherited the descriptor; O_CLOEXEC prevents that.
    return FileDescriptor(RetryOnInterrupt([&] { return open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR); }));
}

} // namespace

SharedFile::SharedFile(std::string_view absolutePath) : m_Path(ToSystemPath(absolutePath)) {}

FileDescriptor SharedFile::Lock() const
{
    // The lock is on the folder, which stays while the file is replaced. A file system without locks goes unguarded.
    FileDescriptor folder = Open(GetParentPath(m_Path), O_RDONLY | O_DIRECTORY);
    if (folder)
        RetryOnInterrupt([&] { return flock(folder.Get(), LOCK_EX); });
    return folder;
}

bool SharedFile::HasChanged() const
{
    return GetVersionOnDisk() != m_Version;
}

std::optional<std::string> SharedFile::Read()
{
    FileDescriptor file = Open(m_Path, O_RDONLY);
    if (!file && errno != ENOENT)
        return std::nullopt;
    std::string contents(GetVersionOnDisk().length, '\0');
    if (!file.ReadAt(0, contents.data(), contents.size()))
        return std::nullopt;
    Remember(std::move(file));
    return contents;
}

bool SharedFile::Append(std::string_view bytes)
{
    FileDescriptor file = Open(m_Path, O_WRONLY | O_CREAT);
    if (!file)
        return false;
    if (!file.WriteAt(m_Version.length, bytes.data(), bytes.size())) {
        // A write can fail halfway. With 100 bytes remembered and 30 of 50 new ones written, this
        // cuts the file back to 100.
        RetryOnInterrupt([&] { return ftruncate(file.Get(), static_cast<off_t>(m_Version.length)); });
        return false;
    }
    Remember(std::move(file));
    return true;
}

bool SharedFile::Replace(std::string_view contents)
{
    const std::string newPath = AppendPathExtension(m_Path, "tmp");
    FileDescriptor file = Open(newPath, O_WRONLY | O_CREAT | O_TRUNC);
    // The bytes must be on disk before the rename, or a power loss could leave the new name on an
    // incomplete file.
    const bool isOnDisk = file && file.WriteAt(0, contents.data(), contents.size()) &&
                          RetryOnInterrupt([&] { return fsync(file.Get()); }) == 0;
    if (!isOnDisk || std::rename(newPath.c_str(), m_Path.c_str()) != 0) {
        unlink(newPath.c_str());
        return false;
    }
    // A rename keeps the inode, so this descriptor now belongs to m_Path.
    Remember(std::move(file));
    return true;
}

bool SharedFile::Delete()
{
    if (unlink(m_Path.c_str()) != 0 && errno != ENOENT)
        return false;
    // The version of a missing file is all zeros, so HasChanged stays false until somebody creates
    // the file again.
    Remember(FileDescriptor());
    return true;
}

SharedFile::Version SharedFile::GetVersionOnDisk() const
{
    struct stat status{};
    if (stat(m_Path.c_str(), &status) != 0)
        return {};
    return {status.st_ino, static_cast<uint64_t>(status.st_size), status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

void SharedFile::Remember(FileDescriptor file)
{
    m_File = std::move(file);
    m_Version = GetVersionOnDisk();
}

} // namespace Vorna
