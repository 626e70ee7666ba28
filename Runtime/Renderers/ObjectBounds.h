#pragma once

#include "Runtime/Math/AABB.h"

#include <optional>

// The size of a game object: that of its renderer if it is active and has something to show, or else of its mesh.

namespace Vorna {

class GameObject;

std::optional<AABB> CalculateWorldAABB(const GameObject& gameObject);
std::optional<AABB> CalculateLocalAABB(const GameObject& gameObject);

} // namespace Vorna
