#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The managers with which a scene file begins, and the rule that the manager context holds exactly one of each kind.
// Main thread only, unless noted.

namespace Vorna {

/// Any thread. The path ids of a scene's objects, less the managers that lead the file.
std::vector<int32_t> GetPathIDsAfterManagers(std::string_view path);

/// Fills every slot from the managers in memory and those that lead the file. Of several, the one with the lowest
/// instance id is taken; for none, one with default values is made.
void FillManagerContextFromFile(std::string_view path);

/// Gives each slot the one manager of its class that is in memory, and empties it when there are none or several.
/// Returns what is wrong with the global slots; empty when nothing is.
std::string ValidateManagerContext();

/// Destroys the managers that are not in the context, and reports each.
void RemoveDuplicateGameManagers();

} // namespace Vorna
