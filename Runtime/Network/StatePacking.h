#pragma once

#include <cstdint>

// What travels for each kind of observed component, and in which order. Each packer serves both directions: writing,
// it reads the component and leaves it alone; reading, it reads into local values and applies them, only when the
// whole state arrived. Each returns the packer's changed flag, which tells a delta-compressing view whether the
// update is worth sending. Main thread only.

namespace Vorna {

class Animation;
class BitStreamPacker;
class Component;
class MonoBehaviour;
class Rigidbody;
class Transform;
struct NetworkMessageInfo;

/// Maximum differences below which a delta-compressed value counts as unchanged.
inline constexpr float kPositionMaxDelta = 0.00001f;
inline constexpr float kRotationMaxDelta = 0.0001f;
inline constexpr float kAnimationMaxDelta = 0.01f;

/// Local position, rotation and scale; applied at once, the rotation normalised.
bool PackTransformState(Transform& transform, BitStreamPacker& packer);
/// World position, rotation, velocity and angular velocity of the body.
bool PackRigidbodyState(Rigidbody& body, BitStreamPacker& packer);
/// Enabled flag, weight and time of every state. Both sides must hold the same states in the same order.
bool PackAnimationState(Animation& animation, BitStreamPacker& packer);
/// Calls the script's "OnSerializeNetworkView" with a stream that lasts as long as the call. Nothing happens for an
/// inactive object, a script without an instance or without the method.
bool PackScriptState(MonoBehaviour& script, BitStreamPacker& packer, const NetworkMessageInfo& info);

enum class ObservedKind { Rigidbody, Transform, Animation, Script, Unsupported };

/// The first that the component is: a rigidbody, a transform, an animation, a script.
ObservedKind GetObservedKind(const Component& observed);

/// Packs by the component's kind; false, having done nothing, for a kind that has no packer.
bool PackObservedState(Component& observed, BitStreamPacker& packer, const NetworkMessageInfo& info);

} // namespace Vorna
