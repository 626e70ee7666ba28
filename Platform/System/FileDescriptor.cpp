/*
 * Closes descriptors and moves whole blocks at a given position, going on after short transfers.
 */
#include "Platform/System/FileDescriptor.h"

#include <unistd.h>

namespace Vorna {
namespace {

/// Calls pread or pwrite until all bytes have moved.
template <class Byte> bool TransferAll(auto transfer, int descriptor, Byte* bytes, size_t size, uint64_t position)
{
    while (size > 0) {
        const ssize_t moved =
            RetryOnInterrupt([&] { return transfer(descriptor, bytes, size, static_cast<off_t>(position)); });
        // `pread` returns 0 at the end of the file, where repeating the call would loop forever.
        if (moved <= 0)
            return false;
        bytes += moved;
        size -= moved;
        position += moved;
    }
    return true;
}

} // namespace

bool FileDescriptor::Close()
{
    // The number is given up before closing. On Linux it is free even after `EINTR`, and a second
    // close could hit a descriptor opened since.
    return m_Descriptor < 0 || close(std::exchange(m_Descriptor, -1)) == 0 || errno == EINTR;
}

bool FileDescriptor::ReadAt(uint64_t position, void* buffer, size_t size) const
{
    return TransferAll(pread, m_Descriptor, static_cast<std::byte*>(buffer), size, position);
}

bool FileDescriptor::WriteAt(uint64_t position, const void* buffer, size_t size) const
{
    return TransferAll(pwrite, m_Descriptor, static_cast<const std::byte*>(buffer), size, position);
}

} // namespace Vorna
