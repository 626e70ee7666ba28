#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace Vorna {

/// Resizes without leaving spare capacity, for arrays that are loaded once and kept. The same size changes nothing.
template <class T, class Alloc> void ResizeExact(std::vector<T, Alloc>& vector, size_t size)
{
    if (size == vector.size() || size == vector.capacity()) {
        vector.resize(size);
        return;
    }
    std::vector<T, Alloc> exact(vector.get_allocator());
    exact.reserve(size);
    std::move(vector.begin(), vector.begin() + std::min(size, vector.size()), std::back_inserter(exact));
    exact.resize(size);
    vector.swap(exact);
}

} // namespace Vorna
