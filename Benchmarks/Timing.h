#pragma once

#include "Benchmarks/Workloads.h"

#include <functional>

namespace Vorna {

/// The nanoseconds that one call takes: the median of several warm runs of many calls.
Figure TimeCall(const std::function<void()>& call);

} // namespace Vorna
