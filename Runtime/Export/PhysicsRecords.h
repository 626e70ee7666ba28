#pragma once

#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Export/Frame/Marshal.h"

// The physics records as they lie in a script's memory: the engine's, with script objects for the colliders.

namespace Vorna {

/// RaycastHit.
struct ScriptRaycastHit {
    Vector3f point;
    Vector3f normal;
    int32_t faceIndex = 0;
    float distance = 0;
    Vector2f barycentricCoordinate;
    MonoObject* collider = nullptr;
};

/// ContactPoint.
struct ScriptContactPoint {
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider = nullptr;
    MonoObject* otherCollider = nullptr;
};

ScriptRaycastHit ToScriptRaycastHit(const RaycastHit& hit);

} // namespace Vorna
