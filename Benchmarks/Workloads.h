#pragma once

#include <optional>

// A workload is a function that measures one figure, and a row in the table of Main.cpp.

namespace Vorna {

/// Empty when the workload could not run, which it has then explained on the standard error stream.
using Figure = std::optional<double>;

/// 20,000 vertices with a normal and a tangent, each moved by 4 of 64 bones, on one thread.
Figure MeasureSkinning();

/// 10,000 objects whose scripts each turn their own transform every frame, in batch mode: the time of a frame.
Figure MeasureScripts();

} // namespace Vorna
