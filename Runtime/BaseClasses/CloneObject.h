#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Deep copies. A game object, or a component of one, is copied with the whole hierarchy below it; anything else alone.
// References among the copied objects are turned to the copies, others stay, and the topmost copy has no parent.
// Each function returns the copy of `source`, or null if a script has destroyed it already. Main thread only.

namespace Vorna {

class Object;
struct Quaternionf;
struct Vector3f;

/// Pairs of a source's instance id and its clone's, sorted by the source.
using RemapList = std::vector<std::pair<int32_t, int32_t>>;

/// The copy is active whether or not its source is, and has "(Clone)" after its name.
Object* CloneObject(Object& source);
/// The same, but placed in the world before it wakes.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);

/// Leaves the waking to the caller.
Object* InstantiateObjectNoAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                 RemapList& clones);
/// Only copies: the clones are not renamed, and their game objects are inactive.
Object* CloneObjects(RemapList& clones, Object& source);
/// Activates the game objects, then makes the after-load call on every clone.
void AwakeClonedObjects(const RemapList& clones);

} // namespace Vorna
