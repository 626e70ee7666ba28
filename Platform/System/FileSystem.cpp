/*
 * Turns the engine's paths into paths of this system and carries out file operations on them. Most
 * functions go through `Resolve`, which puts relative paths below the base path and then looks for
 * a spelling that exists. Deleting, moving and measuring go through `ResolveForDeletion`, so that
 * they act on a link and not on its target. Errors come back as false, 0 or an empty string, since
 * the standard library is called with error codes.
 */
#include "Platform/System/FileSystem.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

// Shared by all path functions and not guarded by a lock. While it is empty, `ToSystemPath` looks
// for no other spellings.
std::string gBasePath;

/// Written on Windows, where it is absolute. Behind a slash the colon is part of a name at the root.
bool HasDriveLetter(std::string_view path)
{
    return path.size() > 1 && path[1] == ':' && path[0] != '/' && path[0] != '\\';
}

/// Looks at a link itself, and not at its target.
fs::file_type GetEntryType(const std::string& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type();
}

bool EntryExists(const std::string& path)
{
    // An entry that cannot be examined, for example for want of permission, counts as existing.
    return GetEntryType(path) != fs::file_type::not_found;
}

/// False when the listing could not start or broke off.
bool ListNames(const std::string& folder, std::vector<std::string>& names)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::end(entry); entry.increment(error))
        names.push_back(entry->path().filename());
    return !error;
}

/// Of several other spellings the first in byte order wins, so that runs repeat.
std::string FindSpelling(const std::string& folder, const std::string& name)
{
    // The exact name is tried first, which saves listing the folder and lets it win over other
    // spellings.
    if (EntryExists(JoinPath(folder, name)))
        return name;
    std::vector<std::string> names;
    ListNames(folder, names);
    std::erase_if(names, [&](const std::string& candidate) { return !EqualsIgnoreCase(candidate, name); });
    // A name without any match is returned unchanged, so a new file gets the spelling that was
    // asked for.
    return names.empty() ? name : std::ranges::min(names);
}

std::string Resolve(std::string_view path)
{
    return ToSystemPath(PathToAbsolutePath(path));
}

fs::file_status GetStatus(std::string_view path)
{
    std::error_code error;
    return fs::status(Resolve(path), error);
}

/// Empty for the empty path, which would otherwise name the whole data folder.
std::string ResolveForDeletion(std::string_view path)
{
    // A trailing slash would make the system follow a link.
    while (path.ends_with('/') || path.ends_with('\\'))
        path.remove_suffix(1);
    // A path made up of slashes alone is empty by now, so the root folder is refused as well.
    return path.empty() ? "" : Resolve(path);
}

bool DeleteEntry(const std::string& path)
{
    // A link to a folder is not of type directory here, so the link is removed and its target
    // stays. The names are collected first, so the folder does not change while it is being
    // listed.
    if (GetEntryType(path) == fs::file_type::directory) {
        std::vector<std::string> names;
        ListNames(path, names);
        // What resists deletion keeps the folder from being removed, which is the failure that counts.
        for (const std::string& name : names)
            DeleteEntry(JoinPath(path, name));
    }
    std::error_code error;
    // Also false when there was nothing to delete.
    return fs::remove(path, error);
}

bool IsHiddenOrIgnoredEntry(std::string_view name)
{
    const std::string lowerName = ToLower(name);
    return name.empty() || name.starts_with('.') || name.ends_with('~') || lowerName == "cvs" ||
           lowerName.ends_with(".tmp");
}

} // namespace

const std::string& GetBasePath()
{
    return gBasePath;
}

void SetBasePath(std::string_view path)
{
    gBasePath = path;
    ConvertToForwardSlashes(gBasePath);
}

bool IsAbsolutePath(std::string_view path)
{
    return path.starts_with('/') || path.starts_with('\\') || HasDriveLetter(path);
}

std::string PathToAbsolutePath(std::string_view path)
{
    return IsAbsolutePath(path) ? std::string(path) : JoinPath(gBasePath, path);
}

std::string ToSystemPath(std::string_view path)
{
    // System calls end a path at its first zero byte and would act on a different, shorter one.
    // The empty result names no file.
    if (path.find('\0') != std::string_view::npos)
        return "";
    if (HasDriveLetter(path)) {
        LogError("The path '" + std::string(path) +
                 "' begins with a drive letter, which names nothing on this system: use a path relative to the data "
                 "folder, or one that begins with '/'");
        return "";
    }

    std::string systemPath(path);
    ConvertToForwardSlashes(systemPath);
    std::string_view base = gBasePath;
    if (base.ends_with('/'))
        base.remove_suffix(1);
    // Spelling is corrected below the base path alone, and a path that exists as given skips the
    // search. A base of "/" has become empty above and turns the search off.
    if (base.empty() || !IsPathPrefix(systemPath, base) || EntryExists(systemPath))
        return systemPath;

    const std::string below = systemPath.substr(base.size());
    systemPath = base;
    // Goes down one name at a time, each looked up in the folder as already corrected. With the
    // base /data and tex/wall.png on disk, /data/Tex/Wall.png first becomes /data/tex and then
    // /data/tex/wall.png.
    for (const std::string& name : SplitString(below, '/'))
        systemPath = JoinPath(systemPath, FindSpelling(systemPath, name));
    return systemPath;
}

bool IsFileCreated(std::string_view path)
{
    const fs::file_status status = GetStatus(path);
    // The status follows links, so a link counts as what it points to, and a dangling one does not
    // exist.
    return fs::exists(status) && !fs::is_directory(status);
}

bool IsDirectoryCreated(std::string_view path)
{
    return fs::is_directory(GetStatus(path));
}

bool CreateDirectoryRecursive(std::string_view path)
{
    std::error_code error;
    fs::create_directories(Resolve(path), error);
    // `create_directories` also returns false when the folder was there already, so the outcome is
    // checked instead.
    return IsDirectoryCreated(path);
}

bool DeleteFileOrDirectory(std::string_view path)
{
    return DeleteEntry(ResolveForDeletion(path));
}

bool DeleteDirectoryRecursive(std::string_view path)
{
    const std::string folder = ResolveForDeletion(path);
    // False for a file or a link, neither of which is touched.
    return GetEntryType(folder) == fs::file_type::directory && DeleteEntry(folder);
}

bool MoveFolderDurably(std::string_view from, std::string_view to)
{
    const std::string source = ResolveForDeletion(from);
    const std::string target = ResolveForDeletion(to);
    // `rename` is a single step, and an existing target folder is replaced if it is empty. It
    // fails between different file systems.
    if (source.empty() || target.empty() || GetEntryType(source) != fs::file_type::directory ||
        std::rename(source.c_str(), target.c_str()) != 0)
        return false;
    const auto syncFolder = [](const std::string& folder) {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        const bool synced = fsync(descriptor) == 0;
        close(descriptor);
        return synced;
    };
    const std::string parent = fs::path(target).parent_path().string();
    // The new name is an entry of the parent, so that folder must reach the disk too. False here
    // can mean that the folder has moved but the sync failed. Files inside it are not synced by
    // this function.
    return syncFolder(target) && syncFolder(parent.empty() ? "." : parent);
}

uint64_t GetFolderSize(std::string_view folder)
{
    const std::string root = ResolveForDeletion(folder);
    if (GetEntryType(root) != fs::file_type::directory)
        return 0;
    uint64_t size = 0;
    std::error_code error;
    // The iterator does not enter linked folders unless told to.
    for (fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        // `is_regular_file` follows links, so the second test is what leaves linked files out.
        if (entry->is_regular_file(statusError) && !entry->is_symlink(statusError))
            size += entry->file_size(statusError);
    }
    return size;
}

bool GetFolderContentsAtPath(std::string_view folder, std::set<std::string>& paths)
{
    std::vector<std::string> names;
    // An empty folder name would resolve to the data folder. Names found before a listing broke
    // off are still added, and false tells the caller that some may be missing.
    const bool isComplete = !folder.empty() && ListNames(Resolve(folder), names);
    std::string engineFolder(folder);
    ConvertToForwardSlashes(engineFolder);
    for (const std::string& name : names) {
        if (!IsHiddenOrIgnoredEntry(name))
            paths.insert(JoinPath(engineFolder, name));
    }
    return isComplete;
}

std::string GetApplicationPath()
{
    std::error_code error;
    // The kernel keeps this link to the running executable. The result is empty when it cannot be
    // read.
    return fs::read_symlink("/proc/self/exe", error);
}

std::string GetApplicationFolder()
{
    return GetParentPath(GetApplicationPath());
}

std::string FindBuiltFile(std::string_view builtPath, std::string_view buildFolder)
{
    const std::string copy = GetParentPath(GetApplicationFolder());
    // The cut is limited to the length of the path, because `substr` throws beyond it.
    const std::string_view rest = builtPath.substr(std::min(buildFolder.size(), builtPath.size()));
    // The slash ensures that a whole folder name matched: with /src/build, the path /src/build2/a
    // leaves "2/a" and is returned as it is.
    if (copy == buildFolder || !builtPath.starts_with(buildFolder) || !rest.starts_with('/'))
        return std::string(builtPath);

    // If the program runs as /opt/copy/bin/app, /src/build/lib/a.so becomes /opt/copy/lib/a.so,
    // provided that file exists.
    std::string copied = ConcatStrings(copy, rest);
    std::error_code error;
    return fs::exists(copied, error) ? copied : std::string(builtPath);
}

} // namespace Vorna
