#pragma once

#include <cstdint>

namespace Vorna {

struct MipChain;

enum class DXTQuality { Normal, High };

/// Compresses `RGBA32` rows without gaps into DXT1 or DXT5 blocks. Any thread.
void CompressImageDXT(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination, bool dxt5,
                      DXTQuality quality);

/// Compresses each level of an uncompressed chain into the same level of a DXT1 or DXT5 chain of the same size.
/// False when memory runs out.
bool CompressMipChain(const MipChain& source, const MipChain& destination, DXTQuality quality);

} // namespace Vorna
