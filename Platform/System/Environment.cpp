/*
 * Finds a user's folders from environment variables, falling back on the home folder and, when
 * `HOME` is of no use, on the account database. An empty string is passed up when no home is
 * found.
 */
#include "Platform/System/Environment.h"

#include "Runtime/Utilities/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Vorna {
namespace {

/// The XDG conventions have a relative path ignored.
std::optional<std::string> GetFolderFromEnvironment(const char* name)
{
    std::optional<std::string> folder = GetEnvironmentValue(name);
    return folder && folder->starts_with('/') ? folder : std::nullopt;
}

std::string GetHomeFolder()
{
    if (const auto home = GetFolderFromEnvironment("HOME"))
        return *home;
    passwd account{};
    passwd* found = nullptr;
    char strings[4096];
    // Leaves `found` null when there is no entry or `strings` is too small. The entry's strings
    // lie in that local buffer, so the path is copied into the result.
    getpwuid_r(getuid(), &account, strings, sizeof strings, &found);
    return found ? found->pw_dir : "";
}

} // namespace

std::optional<std::string> GetEnvironmentValue(const char* name)
{
    // An empty value counts as unset, as the XDG conventions ask.
    const char* const value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return value;
}

std::string GetUserConfigFolder()
{
    if (const auto chosen = GetFolderFromEnvironment("XDG_CONFIG_HOME"))
        return *chosen;
    const std::string home = GetHomeFolder();
    return home.empty() ? "" : JoinPath(home, ".config");
}

std::string GetUserCacheFolder()
{
    if (const auto chosen = GetFolderFromEnvironment("XDG_CACHE_HOME"))
        return *chosen;
    const std::string home = GetHomeFolder();
    return home.empty() ? "" : JoinPath(home, ".cache");
}

} // namespace Vorna
