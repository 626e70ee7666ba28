#pragma once

#include "Platform/PhysicsKit/PhysicsScene.h"

#include <memory>

// Characters moved by displacements instead of forces: an upright capsule that slides along what it meets, climbs
// steps, refuses steep slopes and tells who it touched. Main thread only, outside a step.

namespace Vorna {

class PhysicsController;

/// A position kept in double precision, so that a character far from the origin moves by small steps all the same.
struct PhysicsExtendedPosition {
    double x = 0, y = 0, z = 0;

    Vector3f ToFloat() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    static PhysicsExtendedPosition FromFloat(const Vector3f& v) { return {v.x, v.y, v.z}; }
};

/// Bits of what a move ran into.
enum class ControllerCollision : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
template <> inline constexpr bool kIsFlagEnum<ControllerCollision> = true;

/// What a controller does to a body it touched.
enum class ControllerAction : int32_t { None = 0, Push = 1 };

/// Whether other controllers run into this one.
enum class ControllerInteraction : int32_t {
    Include = 0,   ///< Always.
    Exclude = 1,   ///< Never.
    UseFilter = 2, ///< As the groups of their shapes say.
};

/// A shape that a move ran into.
struct ControllerShapeHit {
    PhysicsController* controller = nullptr;
    PhysicsShape* shape = nullptr;
    PhysicsExtendedPosition worldPosition;
    Vector3f worldNormal = Vector3f::kZero;
    Vector3f direction = Vector3f::kZero; ///< Of the whole move, unit length.
    float length = 0;                     ///< Of the whole move.
};

/// Told at the end of each move, before `Move` returns, once for every shape that the move ran into. A receiver may
/// move, change or release any other controller, body or shape; it must not release the controller that moves.
class ControllerHitReport {
public:
    virtual ~ControllerHitReport() = default;
    /// `Push` makes the controller push a body along the move, at the point of contact.
    virtual ControllerAction OnShapeHit(const ControllerShapeHit& hit) = 0;
    /// Controllers push no controller.
    virtual void OnControllerHit(PhysicsController& controller, PhysicsController& other) = 0;
};

/// An upright capsule along the up axis.
struct PhysicsCapsuleControllerDescription {
    PhysicsExtendedPosition position; ///< The capsule's centre.
    Vector3f upDirection{0, 1, 0};    ///< Only +Y is supported.
    float slopeLimit = 0;             ///< The cosine of the steepest walkable slope; 0 walks every slope.
    float skinWidth = 0.1f;           ///< How far the capsule keeps from what it touches.
    float stepOffset = 0.5f;          ///< The highest step it climbs.
    float radius = 0.5f;
    float height = 1; ///< Between the centres of the two caps.
    ControllerHitReport* hitReport = nullptr;
    ControllerInteraction interactionMode = ControllerInteraction::Include;
    uint16_t group = 0; ///< Of its shape; 0 to 31.
    void* userData = nullptr;
};

/// A character. Its actor is kinematic, with one capsule shape; the manager's update carries it to the controller.
class PhysicsController {
public:
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
    virtual PhysicsActor& GetActor() const = 0;

    virtual PhysicsExtendedPosition GetPosition() const = 0;
    /// A teleport: nothing is swept.
    virtual void SetPosition(const PhysicsExtendedPosition& position) = 0;

    /// Slides the capsule by `displacement` among the shapes whose group is in `groupMask` and reports what it hit. A
    /// sliding remainder shorter than `minDistance` is dropped. `elapsedTime` gives the speed with which it pushes.
    virtual ControllerCollision Move(const Vector3f& displacement, uint32_t groupMask, float minDistance,
                                     float elapsedTime) = 0;

    /// Off: bodies and other controllers pass through it; it still slides along the world.
    virtual void SetCollision(bool enabled) = 0;
    virtual bool GetCollision() const = 0;
    virtual void SetStepOffset(float offset) = 0;
    virtual float GetStepOffset() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual void SetHeight(float height) = 0;
    virtual float GetRadius() const = 0;
    virtual float GetHeight() const = 0;

protected:
    ~PhysicsController() = default;
};

/// Owns the controllers of every scene. It outlives none of their scenes: release the controllers first.
class PhysicsControllerManager {
public:
    static std::unique_ptr<PhysicsControllerManager> Create();
    virtual ~PhysicsControllerManager() = default;

    /// Null, after an error through the kit's output, for an invalid description.
    virtual PhysicsController* CreateController(PhysicsScene& scene,
                                                const PhysicsCapsuleControllerDescription& description) = 0;
    virtual void ReleaseController(PhysicsController& controller) = 0;
    virtual size_t GetControllerCount() const = 0;
    /// Once a frame: the actors follow their controllers, pushing the bodies in their way in the next step.
    virtual void UpdateControllers() = 0;
};

} // namespace Vorna
