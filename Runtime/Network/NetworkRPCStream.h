#pragma once

#include "Platform/NetworkKit/BitStream.h"

#include <cstdint>

namespace Vorna {

/// A stream over exactly `bitCount` bits of the bytes, borrowed and read from the start: the form in which RPC
/// arguments arrive and are kept, whose last byte may be partly used.
NetworkKit::BitStream MakeRPCStream(const uint8_t* data, uint32_t bitCount);

/// Appends what `source` has not read yet to `target`, bit for bit, and leaves `source` read to its end.
void CopyUnreadBits(NetworkKit::BitStream& source, NetworkKit::BitStream& target);

} // namespace Vorna
