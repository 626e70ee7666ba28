#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The small named values that a game, and the player itself, keep from one run to the next. Names have no case. Ints
/// and floats are one kind of value, so each reads the other's bits. A change is stored by the time its call returns,
/// and other instances of the game see it. Main thread only.
namespace Vorna::PlayerPrefs {

/// Chooses the game, whose file is `<company>/<product>/prefs` in the user's configuration folder. Until then, and
/// after Close, reads give their defaults and writes fail.
void Open(std::string_view companyName, std::string_view productName);
void Close();

/// False when the value could not be stored. A string ends at its first zero byte.
bool SetInt(std::string_view name, int32_t value);
bool SetFloat(std::string_view name, float value);
bool SetString(std::string_view name, std::string_view value);

/// The default also stands in for a value of the other kind.
int32_t GetInt(std::string_view name, int32_t defaultValue = 0);
float GetFloat(std::string_view name, float defaultValue = 0);
std::string GetString(std::string_view name, std::string_view defaultValue = {});

bool HasKey(std::string_view name);
void DeleteKey(std::string_view name);
void DeleteAll();

} // namespace Vorna::PlayerPrefs
