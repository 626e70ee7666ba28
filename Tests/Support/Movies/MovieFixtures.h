#pragma once

#include "Tools/MovieEncoder/MovieEncoder.h"

#include <span>

namespace Vorna {

/// Overwrites bytes of the Theora identification header, which opens the first page of a movie without a foreign
/// stream, and seals that page again, as a movie that declares other sizes or colours would be written.
void PatchTheoraIdentification(std::vector<uint8_t>& movie, size_t offset, std::span<const uint8_t> bytes);

/// Each frame one flat colour: frame k has Y = 32 + 16 k (to 16 frames), so frames can be told apart and ordered.
YUVColor FrameNumberColor(int32_t frame);
/// The frame whose `FrameNumberColor` lies nearest to a converted red, green or blue value of a grey.
int32_t FrameNumberFromGrey(uint8_t grey);

} // namespace Vorna
