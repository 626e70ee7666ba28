#pragma once

#include "Platform/System/FileDescriptor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What a crashed process can find out about itself. All of it is usable in a signal handler, and trusts no memory.

namespace Vorna {

struct AddressRange {
    uint64_t begin = 0;
    uint64_t end = 0;

    uint64_t GetSize() const { return end - begin; }
    bool Contains(uint64_t address) const { return address >= begin && address < end; }
};

/// Copies from the process's own memory up to the first byte that cannot be read, and returns what it copied.
std::span<std::byte> ReadMemory(uint64_t address, std::span<std::byte> destination);

/// The part of a stack that is in use, from the stack pointer to the base. After an overflow the pointer lies below it.
AddressRange FindUsedStack(uint64_t stackPointer);

bool IsDebuggerAttached();

/// The number after a name such as "MemTotal:" in a file of /proc; 0 when it is not there.
uint64_t ReadSystemFigure(const char* file, std::string_view name);

class LineReader {
public:
    explicit LineReader(FileDescriptor file) : m_File(std::move(file)) {}
    explicit LineReader(const char* path);

    /// Valid until the next call. A very long line is cut short.
    std::optional<std::string_view> Next();

private:
    FileDescriptor m_File;
    std::array<char, 256> m_Block;
    std::string_view m_Unread;
    std::array<char, 1024> m_Line;
};

/// The executable or a shared library.
struct LoadedModule {
    AddressRange image;
    std::string_view path; ///< Followed by a zero byte.
    std::span<const std::byte> buildId;
};

/// Goes through the modules in the order of their addresses.
class ModuleReader {
public:
    /// What it points to is valid until the next call.
    std::optional<LoadedModule> Next();

private:
    LineReader m_Mappings{"/proc/self/maps"};
    uint64_t m_PreviousEnd = 0;
    std::array<std::byte, 64> m_BuildId;
};

/// The other threads run on during a report, so only the place of one that is waiting in the kernel is known.
struct ThreadPlace {
    uint32_t id = 0;
    uint64_t stackPointer = 0;
    uint64_t instructionPointer = 0;
};

class ThreadReader {
public:
    ThreadReader();
    std::optional<ThreadPlace> Next();

private:
    FileDescriptor m_Folder;
    alignas(uint64_t) std::array<char, 512> m_Entries;
    std::span<const char> m_Unread;
};

} // namespace Vorna
