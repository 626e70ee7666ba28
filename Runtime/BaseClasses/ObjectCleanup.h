#pragma once

#include "Runtime/BaseClasses/ClassID.h"

// The steps by which all objects are deleted at the end of a run. Main thread only.

namespace Vorna {

/// Deletes the objects of that class and its derived ones, except game managers. Those with `HideFlags::DontSave` go
/// last, because they usually belong to another object whose destructor still needs them.
void DeleteAllButManagers(ClassID base);

/// Empties the manager context from its last slot to its first, then deletes whatever is left.
void DeleteManagersAndRemains();

} // namespace Vorna
