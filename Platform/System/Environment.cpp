#include "Platform/System/Environment.h"

#include "Runtime/Utilities/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Vorna {
namespace {

/// The conventions have a relative path ignored.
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
    getpwuid_r(getuid(), &account, strings, sizeof strings, &found);
    return found ? found->pw_dir : "";
}

} // namespace

std::optional<std::string> GetEnvironmentValue(const char* name)
{
    const char* const value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return value;
}

std::string GetUserFolder(UserFolder folder)
{
    struct Convention {
        const char* variable;
        const char* belowHome;
    };
    constexpr Convention kConventions[] = {{"XDG_CONFIG_HOME", ".config"},
                                           {"XDG_CACHE_HOME", ".cache"},
                                           {"XDG_DATA_HOME", ".local/share"},
                                           {"XDG_STATE_HOME", ".local/state"}};

    const Convention& convention = kConventions[static_cast<size_t>(folder)];
    if (const auto chosen = GetFolderFromEnvironment(convention.variable))
        return *chosen;
    const std::string home = GetHomeFolder();
    return home.empty() ? "" : JoinPath(home, convention.belowHome);
}

std::string GetTemporaryFolder()
{
    return GetFolderFromEnvironment("TMPDIR").value_or("/tmp");
}

std::string GetRuntimeFolder()
{
    return GetFolderFromEnvironment("XDG_RUNTIME_DIR").value_or(GetTemporaryFolder());
}

} // namespace Vorna
