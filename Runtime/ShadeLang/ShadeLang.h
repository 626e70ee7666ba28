#pragma once

namespace Vorna::ShadeLang {

/// Starts the shader library: the global properties, the default pass state, and the device's way to both. Does
/// nothing when it is running.
void InitShadeLang();
/// Call it after the last shader is gone and before the device goes. The library may be started again.
void CleanupShadeLang();

} // namespace Vorna::ShadeLang
