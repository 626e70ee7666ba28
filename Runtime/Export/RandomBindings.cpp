/*
 * Offers scripts random numbers, points, directions and rotations, drawn from one generator that
 * starts from the clock and can be reseeded by scripts or by engine code.
 */
#include "Runtime/Export/RandomBindings.h"

#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector2.h"

#include <ctime>

namespace Vorna {
namespace {

/// Only scripts draw from it, so that a seed replays.
RandomState gScriptRandom{static_cast<uint32_t>(std::time(nullptr))};

RandomState& GetScriptRandom()
{
    return gScriptRandom;
}

void GetRandomUnitCircle(RandomState& state, Vector2f& point)
{
    point = RandomPointInsideUnitCircle(state);
}

void BindRandom(ScriptApi& api)
{
    using Generator = Through<&GetScriptRandom>;
    // Generator passes the shared state to every member, so reading a property such as value or
    // rotation draws too. A replay needs the same seed and the same draws in the same order.
    api.Class("static class Random")
        .Members({
            Generator::DataMember<&RandomState::seed>("seed"),
            Generator::Property<&Random01>("value"),
            Generator::Method<&RangedRandom>("Range(min, max)"),
            Generator::Method<&RangedRandomInt>("RandomRangeInt(min, max) as Range"),
            Generator::Method<&GetRandomUnitCircle>("GetRandomUnitCircle(out point)"),
            Generator::Property<&RandomPointInsideUnitSphere>("insideUnitSphere"),
            Generator::Property<&RandomUnitVector>("onUnitSphere"),
            Generator::Property<&RandomRotation>("rotation"),
        });
}

const BindingGroup kGroup(BindRandom);

} // namespace

void SetScriptRandomSeed(uint32_t seed)
{
    // Restarts the sequence; the next draw starts from this seed.
    gScriptRandom.seed = seed;
}
} // namespace Vorna
