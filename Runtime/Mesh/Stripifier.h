#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vorna {

/// One strip that holds every non-degenerate triangle of the list, wound as it was. Nothing when there is no such
/// triangle, or when three of them share an edge. Indices left over at the end of the list are ignored.
std::optional<std::vector<uint32_t>> Stripify(std::span<const uint32_t> triangles);

} // namespace Vorna
