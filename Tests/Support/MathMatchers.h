#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <cmath>

namespace Vorna {

/// Any record made of floats, as an array of them.
template <class T> auto ToFloats(const T& record)
{
    return std::bit_cast<std::array<float, sizeof(T) / sizeof(float)>>(record);
}

/// Matches a vector, quaternion, matrix, box, colour or other record of floats component by component:
/// `EXPECT_THAT(position, IsNear(Vector3f(1, 2, 3)))`.
template <class T> testing::Matcher<const T&> IsNear(const T& expected, float tolerance = 1e-4f)
{
    return testing::ResultOf(ToFloats<T>, testing::Pointwise(testing::FloatNear(tolerance), ToFloats(expected)));
}

/// Matches a record of floats whose every bit is that of `expected`, save that any NaN matches any NaN: which NaN an
/// operation passes on depends on the order of its operands, which the compiler may swap.
template <class T> testing::Matcher<const T&> IsBitForBit(const T& expected)
{
    return testing::ResultOf(ToFloats<T>, testing::Pointwise(testing::Truly([](const std::tuple<float, float>& pair) {
                                                                 const auto [actual, wanted] = pair;
                                                                 return std::bit_cast<uint32_t>(actual) ==
                                                                            std::bit_cast<uint32_t>(wanted) ||
                                                                        (std::isnan(actual) && std::isnan(wanted));
                                                             }),
                                                             ToFloats(expected)));
}

/// Matches either of the two quaternions of a rotation.
inline testing::Matcher<const Quaternionf&> IsSameRotation(const Quaternionf& expected, float tolerance = 1e-4f)
{
    return testing::AnyOf(IsNear(expected, tolerance), IsNear(-expected, tolerance));
}

} // namespace Vorna
