#pragma once

#include <memory>

namespace Vorna {

class GfxDevice;

/// The device of batch mode, with its modest capabilities. It draws nothing and answers with fixed values, but its
/// vertex buffers can be written, since skinning still runs.
std::unique_ptr<GfxDevice> CreateNullGfxDevice();

} // namespace Vorna
