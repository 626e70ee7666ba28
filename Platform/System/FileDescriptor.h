#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Vorna {

/// Owns one of the system's file descriptors; a negative one means none.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : m_Descriptor(descriptor) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_Descriptor(std::exchange(other.m_Descriptor, -1)) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept
    {
        std::swap(m_Descriptor, other.m_Descriptor);
        return *this;
    }

    explicit operator bool() const { return m_Descriptor >= 0; }
    int Get() const { return m_Descriptor; }

    /// False when the system reports an error; the descriptor is gone either way.
    bool Close();

    /// True when all of the bytes have moved.
    bool ReadAt(uint64_t position, void* buffer, size_t size) const;
    bool WriteAt(uint64_t position, const void* buffer, size_t size) const;

private:
    int m_Descriptor;
};

/// Repeats a system call for as long as signals interrupt it, which the script collector's do.
auto RetryOnInterrupt(auto call)
{
    while (true) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

} // namespace Vorna
