#pragma once

#include <string>
#include <string_view>

// Paths as text: UTF-8, with '/' as the only separator. Nothing here touches the file system.

namespace Vorna {

void ConvertToForwardSlashes(std::string& path);

std::string JoinPath(std::string_view first, std::string_view second);
/// The text before the last '/'; empty when there is none.
std::string GetParentPath(std::string_view path);
/// The text after the last '/'.
std::string GetPathFileName(std::string_view path);

/// Drops the last '.' of the file name and what follows it.
std::string RemovePathExtension(std::string_view path);
/// The extension is given without its dot, and may be empty.
std::string AppendPathExtension(std::string_view path, std::string_view extension);

/// Whether the path is the prefix or lies below it, without regard to case. Every path has the empty prefix.
bool IsPathPrefix(std::string_view path, std::string_view prefix);

/// Turns a URL, less its query, into one harmless file name. Cached downloads are found by it, so it must not change.
std::string MakeSafeFileName(std::string_view url);

} // namespace Vorna
