#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

// Files and folders by name: the one place where the engine's paths meet the file system. Whatever opens, lists,
// queries or deletes a file by name goes through these functions, or hands the system `ToSystemPath` of the name.
//
// - A path is UTF-8. A relative path counts from the base path, which is the game's data folder: make it absolute
//   with `PathToAbsolutePath` before handing it on.
// - Scripts and game data are often written on Windows, so '\' is a separator just like '/', and never part of a
//   name. A path that begins with either one is absolute. Functions here that return paths spell them with '/'.
// - A path with a drive letter (':' as its second character, after anything but a slash: "C:\Shots") names nothing
//   here. Each use of one logs an error and then fails as a missing file would.
// - Games are made on systems where case does not matter, so a path inside the data folder is also found under
//   another case.

namespace Vorna {

const std::string& GetBasePath();
/// Set once at start-up, before other threads run.
void SetBasePath(std::string_view path);

/// True for a path that begins with a slash of either kind or with a drive letter.
bool IsAbsolutePath(std::string_view path);
/// An absolute path unchanged, a relative one joined to the base path. The separators stay as they are.
std::string PathToAbsolutePath(std::string_view path);

/// The path to hand to the system or to a library: with '/' for every '\', and spelt as on disk as far as it lies
/// inside the data folder and exists. It is not made absolute. Empty, so that nothing is found, when the path holds a
/// zero byte or a drive letter; the drive letter is logged.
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

/// Renames a folder within one file system, then syncs it and the folder that now holds it, so that the move
/// outlasts a crash. Fails when the target exists and is not an empty folder.
bool MoveFolderDurably(std::string_view from, std::string_view to);
/// The sum of the lengths of the files inside, at any depth. A link counts as nothing and is never followed.
uint64_t GetFolderSize(std::string_view folder);

/// Adds the paths of the folder's own entries, less hidden, backup, temporary and version-control ones.
bool GetFolderContentsAtPath(std::string_view folder, std::set<std::string>& paths);

/// The full path of the running executable.
std::string GetApplicationPath();
std::string GetApplicationFolder();

/// A file that a build wrote under `buildFolder`, as this program should use it. The build keeps its programs in "bin";
/// a program that runs from a copy of the build's folders, laid out alike, takes the files that the copy holds, so that
/// it runs with what was built beside it, and the build's own for the rest.
std::string FindBuiltFile(std::string_view builtPath, std::string_view buildFolder);

} // namespace Vorna
