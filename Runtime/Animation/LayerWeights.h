#pragma once

#include <cstdint>
#include <span>

namespace Vorna {

/// One state as the weights of its layers see it. The states come highest layer first.
struct LayeredWeight {
    int32_t layer = 0;
    float weight = 0;
    bool takesPart = false;
};

/// Gives each state its share: higher layers take weight first, a layer whose weights reach 1 leaves nothing to those
/// below, weights within a layer beyond a sum of 1 are scaled down, and the shares add up to 1 unless they are all
/// (nearly) 0. States that take no part get 0. `shares` has one place per state.
void CalculateLayerWeights(std::span<const LayeredWeight> states, std::span<float> shares);

} // namespace Vorna
