#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Triangle k of a strip s is (s[k], s[k+1], s[k+2]), with the first two exchanged when k is odd, so that all are wound
// alike. Degenerate triangles join the separate runs of one strip; they are neither drawn nor counted.

namespace Vorna {

constexpr bool IsDegenerateTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    return a == b || b == c || a == c;
}

template <class Index> uint32_t CountTrianglesInStrip(std::span<const Index> strip)
{
    uint32_t count = 0;
    for (size_t k = 0; k + 2 < strip.size(); ++k)
        count += !IsDegenerateTriangle(strip[k], strip[k + 1], strip[k + 2]);
    return count;
}

template <class Index> void AppendStripAsTriangles(std::span<const Index> strip, std::vector<uint32_t>& triangles)
{
    for (size_t k = 0; k + 2 < strip.size(); ++k) {
        const size_t odd = k % 2;
        if (!IsDegenerateTriangle(strip[k], strip[k + 1], strip[k + 2]))
            triangles.insert(triangles.end(), {strip[k + odd], strip[k + 1 - odd], strip[k + 2]});
    }
}

} // namespace Vorna
