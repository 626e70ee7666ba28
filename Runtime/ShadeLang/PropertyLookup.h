#pragma once

namespace Vorna::ShadeLang {

/// Lets the device resolve properties through the current shader and report errors in shaders.
void StartPropertyLookup();
void StopPropertyLookup();

} // namespace Vorna::ShadeLang
