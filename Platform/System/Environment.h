#pragma once

#include <optional>
#include <string>

namespace Vorna {

/// Nothing when the variable is unset or empty.
std::optional<std::string> GetEnvironmentValue(const char* name);

/// Where the XDG conventions put a user's settings. The folder may not exist yet. Empty when the user has no home.
std::string GetUserConfigFolder();
/// Where the XDG conventions put a user's caches, which may be deleted at any time. Empty when the user has no home.
std::string GetUserCacheFolder();

} // namespace Vorna
