#pragma once

#include <optional>
#include <string>

namespace Vorna {

/// Nothing when the variable is unset or empty.
std::optional<std::string> GetEnvironmentValue(const char* name);

/// Where the XDG conventions put a user's files.
enum class UserFolder { Config, Cache, Data, State };

/// The folder may not exist yet. Empty when the user has no home.
std::string GetUserFolder(UserFolder folder);

std::string GetTemporaryFolder();
/// For sockets and locks: the user's own runtime folder, or else the temporary one, which other users share.
std::string GetRuntimeFolder();

} // namespace Vorna
