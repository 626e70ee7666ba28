#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Vorna {

class Collider;
class Rigidbody;

/// Where two colliders touched in a step, as seen from `thisCollider`: the normal points towards it.
struct ContactPoint {
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
};

/// Bits of `Collision::events`.
enum class CollisionEvents : int32_t { None = 0, Enter = 2, Exit = 4, Stay = 8 };

/// What two actors did in a step. During the messages of a step every object it names is alive; `flipped` says whose
/// side the receiver is on: false for A, true for B.
struct Collision {
    int32_t events = 0;
    bool flipped = false;
    Rigidbody* rigidbodyA = nullptr; ///< Null for a static collider.
    Rigidbody* rigidbodyB = nullptr;
    Collider* colliderA = nullptr; ///< Of the actor's first shape.
    Collider* colliderB = nullptr;
    Vector3f relativeVelocity = Vector3f::kZero; ///< A's velocity less B's.
    std::vector<ContactPoint> contacts;          ///< As A sees them.
};

/// One hit of a query.
struct RaycastHit {
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
    int32_t faceIndex = 0;
    float distance = 0;
    Vector2f barycentricCoordinate;
    Collider* collider = nullptr;
};

} // namespace Vorna
