/*
 * Lets scripts own and edit float animation curves through a native handle, which Init fills and
 * Cleanup gives up. Calls that pick out a key by index go through CheckIndex before they reach the
 * curve, and calls without an index go to it directly. BindAnimationCurve pairs the script names
 * with these functions.
 */
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Math/AnimationCurve.h"

namespace Vorna {
namespace {

using Curve = AnimationCurve<float>;

// Returns the index unchanged, so the check can sit inside the call that uses it. With three keys,
// 0 to 2 pass while -1 and 3 raise; an empty curve accepts no index.
int32_t CheckIndex(const Curve& curve, int32_t index)
{
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseOutOfRangeException("%s", "");
    return index;
}

// The pointer comes in by reference because this call fills the script object's handle. The curve
// is stored there before its keys are set.
void Init(Curve*& self, std::span<const Curve::Key> keys)
{
    self = new Curve;
    self->SetKeys(keys);
}

Curve::Key GetKey(Curve& self, int32_t index)
{
    return self.GetKey(CheckIndex(self, index));
}

// Hands back the index that the curve reports, so callers should go on with the result and not
// with the index they passed.
int32_t MoveKey(Curve& self, int32_t index, const Curve::Key& key)
{
    return self.MoveKey(CheckIndex(self, index), key);
}

void RemoveKey(Curve& self, int32_t index)
{
    self.RemoveKey(CheckIndex(self, index));
}

void SmoothTangents(Curve& self, int32_t index, float weight)
{
    self.SmoothTangents(CheckIndex(self, index), weight);
}

void BindAnimationCurve(ScriptApi& api)
{
    // Curves know only the last three; animation states also take the first two.
    api.Enum<CurveWrapMode>("WrapMode")
        .Values({
            {"Default", static_cast<CurveWrapMode>(AnimationWrapMode::Default)},
            {"Once", static_cast<CurveWrapMode>(AnimationWrapMode::Once)},
            {"Loop", CurveWrapMode::Loop},
            {"PingPong", CurveWrapMode::PingPong},
            {"Clamp", CurveWrapMode::Clamp},
        });

    api.Handle<Curve>("class AnimationCurve")
        .Members({
            Method<&Init>("internal Init(keys)"),
            Method<&DeleteHandled<Curve>>("internal Cleanup()"),
            Method<&Curve::Evaluate>("Evaluate(time)"),

            Property<&Curve::GetKeyCount>("length"),
            Method<&Curve::GetKeys>("GetKeys()"),
            Method<&Curve::SetKeys>("SetKeys(keys)"),
            Method<&GetKey>("internal GetKey_Internal(index)"),
            Method<[](Curve& self, float time, float value) { return self.AddKeySmoothed(time, value); }>(
                "AddKey(time, value)"),
            Method<&Curve::AddKey>("internal AddKey_Internal(key) as AddKey"),
            Method<&MoveKey>("MoveKey(index, key)"),
            Method<&RemoveKey>("RemoveKey(index)"),
            Method<&SmoothTangents>("SmoothTangents(index, weight)"),

            Property<&Curve::GetPreInfinityAsWrapMode, &Curve::SetPreInfinityFromWrapMode>("preWrapMode"),
            Property<&Curve::GetPostInfinityAsWrapMode, &Curve::SetPostInfinityFromWrapMode>("postWrapMode"),
        });
}

// BindAnimationCurve has internal linkage and no other caller here, so without this object the
// curve class would not be bound.
const BindingGroup kGroup(BindAnimationCurve);

} // namespace
} // namespace Vorna
