/*
 * Lays out the fixed records from which a minidump is put together. The header leads to a
 * directory, whose entries locate one stream each, and records within the streams locate stacks,
 * contexts and debug records in the same way. Records are written as raw bytes, so the order and
 * width of the fields and the 4-byte packing are the file format itself.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The records of a minidump file for x86-64 Linux. Offsets count from the start of the file.

namespace Vorna::Minidump {

#pragma pack(push, 4)

// Ties a record to data elsewhere in the file. Zeros in both fields mean that there is none.
struct Location {
    uint32_t size = 0;
    uint32_t offset = 0;
};

// Comes first in the file; `streamCount` entries follow one another at `directoryOffset`.
struct Header {
    std::array<char, 4> signature = {'M', 'D', 'M', 'P'};
    uint32_t version = 0xA793;
    uint32_t streamCount = 0;
    uint32_t directoryOffset = 0;
    uint32_t checksum = 0;
    uint32_t time = 0;
    uint64_t flags = 0;
};

enum class StreamType : uint32_t { Threads = 3, Modules = 4, Memory = 5, Exception = 6, System = 7 };

struct DirectoryEntry {
    StreamType type;
    Location location;
};

// `address` is where the bytes lay in the process and `content` where they lie in the file. With
// address 0x1000 and offset 0x900, the byte from 0x1010 is found at 0x910.
struct MemoryBlock {
    uint64_t address = 0;
    Location content;
};

struct Thread {
    uint32_t id = 0;
    uint32_t suspendCount = 0;
    uint32_t priorityClass = 0;
    uint32_t priority = 0;
    uint64_t environmentBlock = 0;
    MemoryBlock stack;
    Location context;
};

struct Module {
    uint64_t base = 0;
    uint32_t size = 0;
    uint32_t checksum = 0;
    uint32_t time = 0;
    // An offset without a size is enough, as a minidump string begins with its own length.
    uint32_t nameOffset = 0;
    std::array<uint32_t, 13> versionInfo{};
    Location debugId; ///< `kBuildIdSignature`, and then the build id.
    Location otherDebugRecord;
    std::array<uint64_t, 2> reserved{};
};

inline constexpr std::array<char, 4> kBuildIdSignature = {'L', 'E', 'p', 'B'};

// `threadId` has to match the `id` of a `Thread` for a debugger to show the fault on that thread.
struct Exception {
    uint32_t threadId = 0;
    uint32_t padding = 0;
    uint32_t signal = 0;
    uint32_t reason = 0;
    uint64_t nestedRecord = 0;
    uint64_t address = 0;
    uint64_t parameterCount = 0;
    std::array<uint64_t, 15> parameters{};
    Location context;
};

struct System {
    uint16_t architecture = 9; ///< x86-64
    uint16_t processorLevel = 0;
    uint16_t processorRevision = 0;
    uint8_t processorCount = 0;
    uint8_t productType = 0;
    std::array<uint32_t, 3> version{};
    uint32_t platform = 0x8201; ///< Linux
    uint32_t descriptionOffset = 0;
    uint32_t suiteMask = 0;
    std::array<uint32_t, 3> processorVendor{};
    std::array<uint32_t, 3> processorFeatures{};
};

/// Which registers of a context are filled in.
enum class ContextContent : uint32_t { Nothing = 0x100000, Control = 0x100001, Everything = 0x10000B };

struct alignas(uint64_t) Context {
    std::array<uint64_t, 6> parameterHomes{};
    ContextContent content = ContextContent::Nothing;
    uint32_t vectorControl = 0;
    uint16_t codeSegment = 0;
    std::array<uint16_t, 4> dataSegments{};
    uint16_t stackSegment = 0;
    uint32_t flags = 0;
    std::array<uint64_t, 6> debugRegisters{};
    std::array<uint64_t, 16> registers{}; ///< In the order of their numbers in machine code.
    uint64_t instructionPointer = 0;
    std::array<std::byte, 512> floatingPoint{};
    std::array<std::byte, 464> unused{};
};

// The index of rsp in `Context::registers`, after rax, rcx, rdx and rbx.
inline constexpr size_t kStackPointerNumber = 4;

#pragma pack(pop)

// A changed field or lost packing stops the build here. With 8-byte alignment, for example,
// `Module` would grow from 108 to 112 bytes.
static_assert(sizeof(Header) == 32 && sizeof(Thread) == 48 && sizeof(Module) == 108 && sizeof(Exception) == 168 &&
              sizeof(System) == 56 && sizeof(Context) == 1232);

} // namespace Vorna::Minidump
