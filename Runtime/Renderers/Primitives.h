#pragma once

#include <cstdint>

namespace Vorna {

class GameObject;

enum class PrimitiveType : int32_t { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4 };

/// A game object that shows a built-in mesh with the default material. Null for an unknown type.
GameObject* CreatePrimitive(PrimitiveType type);

} // namespace Vorna
