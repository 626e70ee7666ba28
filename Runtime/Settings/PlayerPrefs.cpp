#include "Runtime/Settings/PlayerPrefs.h"

#include "Platform/System/Environment.h"
#include "Runtime/Settings/PreferenceFile.h"
#include "Runtime/Utilities/Strings.h"

#include <bit>

namespace Vorna::PlayerPrefs {
namespace {

std::optional<PreferenceFile> gFile;

/// A folder name that leads nowhere else, and that no other text gives.
std::string EscapeFolderName(std::string_view name)
{
    if (name.empty())
        return "%";
    std::string escaped;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || c == '/' || c == '\\' || c == '%' || (c == '.' && escaped.empty()))
            escaped += FormatString("%%%02X", byte);
        else
            escaped += c;
    }
    return escaped;
}

const Preference* Find(std::string_view name)
{
    return gFile ? gFile->Find(name) : nullptr;
}

} // namespace

void Open(std::string_view companyName, std::string_view productName)
{
    Close();
    if (const std::string config = GetUserConfigFolder(); !config.empty())
        gFile.emplace(config + '/' + EscapeFolderName(companyName) + '/' + EscapeFolderName(productName) + "/prefs");
}

void Close()
{
    gFile.reset();
}

bool SetInt(std::string_view name, int32_t value)
{
    return gFile && gFile->Set(name, value);
}

bool SetFloat(std::string_view name, float value)
{
    return SetInt(name, std::bit_cast<int32_t>(value));
}

bool SetString(std::string_view name, std::string_view value)
{
    return gFile && gFile->Set(name, std::string(value.substr(0, value.find('\0'))));
}

int32_t GetInt(std::string_view name, int32_t defaultValue)
{
    const auto* const value = std::get_if<int32_t>(Find(name));
    return value ? *value : defaultValue;
}

float GetFloat(std::string_view name, float defaultValue)
{
    return std::bit_cast<float>(GetInt(name, std::bit_cast<int32_t>(defaultValue)));
}

std::string GetString(std::string_view name, std::string_view defaultValue)
{
    const auto* const value = std::get_if<std::string>(Find(name));
    return value ? *value : std::string(defaultValue);
}

bool HasKey(std::string_view name)
{
    return Find(name) != nullptr;
}

void DeleteKey(std::string_view name)
{
    if (gFile)
        gFile->Delete(name);
}

void DeleteAll()
{
    if (gFile)
        gFile->DeleteAll();
}

} // namespace Vorna::PlayerPrefs
