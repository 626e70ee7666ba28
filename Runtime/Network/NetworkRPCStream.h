#pragma once

#include "Platform/NetworkKit/BitStream.h"

#include <cstdint>
#include <memory>

namespace Vorna {

/// A stream over exactly `bitCount` bits of the bytes, borrowed and read from the start: the form in which RPC
/// arguments arrive and are kept, whose last byte may be partly used.
NetworkKit::BitStream MakeRPCStream(const uint8_t* data, uint32_t bitCount);

/// Appends what `source` has not read yet to `target`, bit for bit, and leaves `source` read to its end.
void CopyUnreadBits(NetworkKit::BitStream& source, NetworkKit::BitStream& target);

/// A clear stream to build one outgoing RPC in, lent from a few kept for the purpose, so that a call allocates
/// nothing; one built while another is (by a script that a local call runs) borrows another.
class BorrowedRPCStream {
public:
    BorrowedRPCStream();
    ~BorrowedRPCStream();
    BorrowedRPCStream(const BorrowedRPCStream&) = delete;
    BorrowedRPCStream& operator=(const BorrowedRPCStream&) = delete;

    NetworkKit::BitStream& Get() { return *m_Stream; }

private:
    std::unique_ptr<NetworkKit::BitStream> m_Stream;
};

} // namespace Vorna
