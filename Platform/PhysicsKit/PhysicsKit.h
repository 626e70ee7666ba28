#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Flags.h"

#include <cstdint>
#include <memory>
#include <source_location>
#include <string_view>

// The rigid-body simulation as the engine uses it. Nothing of the library below shows through these headers.
// Every call is made on the main thread, never during a step, unless a header says otherwise.

namespace Vorna {

class PhysicsScene;

/// Where the kit's complaints go. The kit refuses what it cannot simulate (a non-finite value, a negative size, a mass
/// that is not positive) with an error here and leaves its state unchanged.
class PhysicsOutput {
public:
    virtual ~PhysicsOutput() = default;
    /// Code `kDebugWarning` marks a remark that a release build may drop.
    virtual void ReportError(int32_t code, std::string_view text, std::source_location where) = 0;
    /// The kit goes on after it.
    virtual void ReportAssertion(std::string_view text, std::source_location where) = 0;
    virtual void Print(std::string_view text) = 0;

    static constexpr int32_t kInvalidParameter = 1;
    static constexpr int32_t kInvalidOperation = 2;
    static constexpr int32_t kDebugWarning = 206;
};

/// The kit-wide settings, shared by every scene.
enum class PhysicsParameter : uint8_t {
    SkinWidth = 1,
    SleepLinearVelocitySquared = 2,
    SleepAngularVelocitySquared = 3,
    BounceThreshold = 4, ///< Negative: the least closing speed, negated, at which contacts bounce.
    MaxAngularVelocity = 7,
};

/// How a force, a torque or a change of velocity acts. Scripts pass the same numbers.
enum class ForceMode : int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

/// How the two materials of a contact make one value. When the two sides ask for different modes, the larger one
/// wins; a value outside this range acts as the nearest mode.
enum class CombineMode : int32_t { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Bits of `PhysicsMaterialDescription::flags`.
enum class MaterialFlags : uint32_t { None = 0, Anisotropic = 1, DisableFriction = 16 };
template <> inline constexpr bool kIsFlagEnum<MaterialFlags> = true;

/// Friction is static while the contact does not slide, dynamic once it does. An anisotropic material uses the second
/// pair of frictions along `anisotropyDirection` (in the shape's space).
struct PhysicsMaterialDescription {
    float dynamicFriction = 0;
    float staticFriction = 0;
    float restitution = 0;
    float dynamicFriction2 = 0;
    float staticFriction2 = 0;
    Vector3f anisotropyDirection{1, 0, 0};
    MaterialFlags flags = MaterialFlags::None;
    int32_t frictionCombine = 0; ///< A `CombineMode`, kept as given.
    int32_t restitutionCombine = 0;

    constexpr bool operator==(const PhysicsMaterialDescription&) const = default;
};

/// A position and an orientation.
struct PhysicsPose {
    Vector3f position = Vector3f::kZero;
    Quaternionf rotation = Quaternionf::kIdentity;
};

/// The owner of the scenes and the kit-wide settings. Creating a second one is allowed; each has its own settings.
class PhysicsKit {
public:
    /// Null, after an error through `output`, when the library cannot be set up. The output outlives the kit.
    static std::unique_ptr<PhysicsKit> Create(PhysicsOutput& output);
    virtual ~PhysicsKit() = default;

    /// What a new kit starts with.
    static float GetDefaultParameter(PhysicsParameter parameter);

    virtual void SetParameter(PhysicsParameter parameter, float value) = 0;
    virtual float GetParameter(PhysicsParameter parameter) const = 0;

    /// A scene that is never stepped holds bodies aside, with all their state: it takes part in no query and no report.
    virtual std::unique_ptr<PhysicsScene> CreateScene(bool simulated) = 0;

    virtual PhysicsOutput& GetOutput() = 0;
};

} // namespace Vorna
