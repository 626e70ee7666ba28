#pragma once

#include <memory>

// The one place that names the graphics back ends.

namespace Vorna {

struct CommandLine;
class ScreenBackEnd;

/// False when no back end works.
bool CreateGraphicsDevice(const CommandLine& options);

/// For the device that exists. Null for one that shows nothing.
std::unique_ptr<ScreenBackEnd> CreateScreenBackEnd();

} // namespace Vorna
