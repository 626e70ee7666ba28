#pragma once

#include <set>
#include <string>
#include <string_view>

// Files and folders by name. A relative path counts from the base path, which is the game's data folder. Games are
// made on systems where case does not matter, so a path inside that folder is also found under another case.

namespace Vorna {

const std::string& GetBasePath();
/// Set once at start-up, before other threads run.
void SetBasePath(std::string_view path);

/// True for a path that begins with a slash of either kind or with a drive letter.
bool IsAbsolutePath(std::string_view path);
std::string PathToAbsolutePath(std::string_view path);

/// The path to hand to the system or to a library: spelt as on disk, as far as it lies inside the data folder and
/// exists. It is not made absolute. Empty, so that nothing is found, when the path holds a zero byte.
std::string ToSystemPath(std::string_view path);

/// Whether the path exists and is no folder.
bool IsFileCreated(std::string_view path);
bool IsDirectoryCreated(std::string_view path);

/// Creates the missing parents too. True when the folder exists afterwards.
bool CreateDirectoryRecursive(std::string_view path);

/// A link is removed and never followed. Deletes as much as it can, and is true when nothing is left. An empty path
/// fails.
bool DeleteFileOrDirectory(std::string_view path);
/// The same, but fails on anything except a folder.
bool DeleteDirectoryRecursive(std::string_view path);

/// Adds the paths of the folder's own entries, less hidden, backup, temporary and version-control ones.
bool GetFolderContentsAtPath(std::string_view folder, std::set<std::string>& paths);

/// The full path of the running executable.
std::string GetApplicationPath();
std::string GetApplicationFolder();

} // namespace Vorna
