#pragma once

// What is known to go wrong with particular drivers. Setting VORNA_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS to "yes" turns
// it all off.

namespace Vorna {

struct GLDriver;
struct GraphicsCaps;

/// Lowers the version of a driver that overstates it.
void CorrectReportedVersion(GLDriver& driver);

/// Switches off the capabilities that misbehave, and says so in the log.
void ApplyDriverWorkarounds(const GLDriver& driver, GraphicsCaps& caps);

} // namespace Vorna
