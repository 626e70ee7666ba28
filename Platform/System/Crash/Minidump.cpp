/*
 * Writes a minidump of the crashed process without using the heap: the fault's context, nearby
 * code, the threads with their stacks, the modules and a description of the system. `DumpWriter`
 * appends data to the file and gathers the records that refer to it in the global lists, which are
 * written out once they are complete. The directory then names the five streams, and the header at
 * offset 0 names the directory. The lists are never emptied, so they serve for a single dump per
 * process.
 */
#include "Platform/System/Crash/Minidump.h"

#include "Platform/System/Crash/MinidumpFormat.h"
#include "Platform/System/Crash/ReportFile.h"

#include <algorithm>
#include <cpuid.h>
#include <ctime>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Vorna {
namespace {

using namespace Minidump;

constexpr uint64_t kMaxStackBytes = 64 << 10;
constexpr uint64_t kCodeBytes = 256;
// The position is the processor's own number for the register, in which RSP is 4; the saved
// context has another order.
constexpr int kRegistersByNumber[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                                      REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};

/// What does not fit is left out.
template <class Record, size_t Capacity> struct RecordList {
    uint32_t count = 0;
    std::array<Record, Capacity> records;

    bool IsFull() const { return count == Capacity; }

    void Add(const Record& record)
    {
        if (!IsFull())
            records[count++] = record;
    }
};

// Too large for the stack on which a script runtime may pass the signal on.
RecordList<Thread, 256> gThreads;
// One more than the threads: the code around the fault, and up to one stack for each thread.
RecordList<MemoryBlock, 257> gMemory;
RecordList<Module, 512> gModules;

Context MakeContext(const Fault& fault)
{
    Context context = {.content = ContextContent::Everything,
                       .codeSegment = fault.GetCodeSegment(),
                       .stackSegment = fault.GetStackSegment(),
                       .flags = static_cast<uint32_t>(fault.GetRegister(REG_EFL)),
                       .instructionPointer = fault.GetRegister(REG_RIP)};
    std::ranges::transform(kRegistersByNumber, context.registers.begin(),
                           [&](int index) { return fault.GetRegister(index); });
    ReadMemory(reinterpret_cast<uint64_t>(fault.machine.fpregs), context.floatingPoint);
    return context;
}

Context MakeContext(const ThreadPlace& place)
{
    // Of other threads only the instruction and stack pointers are known. A stack pointer of 0
    // marks a place that could not be read, and the context then claims no content.
    Context context = {.content = place.stackPointer != 0 ? ContextContent::Control : ContextContent::Nothing,
                       .instructionPointer = place.instructionPointer};
    context.registers[kStackPointerNumber] = place.stackPointer;
    return context;
}

/// A record names others by their offsets, so each is written after all that it names, and the header is mended last.
class DumpWriter {
public:
    DumpWriter(const FileDescriptor& folder, const char* name) : m_File(folder, name, ReportFile::Encoding::Utf16) {}

    bool Write(const Fault& fault)
    {
        // Holds the place at offset 0, which `Overwrite` fills when the directory's offset is
        // known.
        WriteRecord(Header{});
        // Written once; the thread and the exception both point to it.
        const Location context = WriteRecord(MakeContext(fault));
        // 128 bytes on either side. For an instruction pointer of 0 the start wraps round to above
        // the end, so nothing is read or listed.
        WriteMemory({fault.GetRegister(REG_RIP) - kCodeBytes / 2, fault.GetRegister(REG_RIP) + kCodeBytes / 2});

        // A braced list is evaluated from left to right, and this order counts: `WriteThreads`
        // adds the stacks to `gMemory`, so the memory list must come after it.
        const std::array<DirectoryEntry, 5> directory = {{{StreamType::System, WriteSystem()},
                                                          {StreamType::Threads, WriteThreads(fault, context)},
                                                          {StreamType::Modules, WriteModules()},
                                                          {StreamType::Memory, WriteList(gMemory)},
                                                          {StreamType::Exception, WriteException(fault, context)}}};
        const Header header = {.streamCount = directory.size(),
                               .directoryOffset = WriteRecord(directory).offset,
                               .time = static_cast<uint32_t>(time(nullptr))};
        m_File.Overwrite(0, std::as_bytes(std::span(&header, 1)));
        return static_cast<bool>(m_File);
    }

private:
    /// The offset of the next record.
    uint32_t Begin()
    {
        // Brings the record to a multiple of 8: a file of 13 bytes gets three zero bytes, and the
        // record starts at 16.
        while (m_File.GetSize() % alignof(uint64_t) != 0)
            m_File.WriteValue(std::byte{});
        return m_File.GetSize();
    }

    // Measures up to the present end of the file, so it has to be called before anything else is
    // written.
    Location End(uint32_t begin) const { return {m_File.GetSize() - begin, begin}; }

    Location WriteRecord(const auto& record)
    {
        const uint32_t begin = Begin();
        m_File.WriteValue(record);
        return End(begin);
    }

    Location WriteList(const auto& list)
    {
        const uint32_t begin = WriteRecord(list.count).offset;
        // The records follow the count directly, without padding, and unused places are not
        // written.
        m_File.WriteBytes(std::as_bytes(std::span(list.records).first(list.count)));
        return End(begin);
    }

    uint32_t WriteString(std::initializer_list<std::string_view> parts)
    {
        // A place for the length, which is known only after the text has been converted to UTF-16.
        const uint32_t begin = WriteRecord(uint32_t{}).offset;
        for (const std::string_view part : parts)
            m_File << part;
        // In bytes, without the length field or the closing null: for "ab" the file has grown by 4
        // + 4 bytes, and 8 - 4 leaves 4. The null must therefore be written after this.
        const uint32_t size = End(begin).size - sizeof size;
        m_File.WriteValue(char16_t{});
        m_File.Overwrite(begin, std::as_bytes(std::span(&size, 1)));
        return begin;
    }

    MemoryBlock WriteMemory(AddressRange range)
    {
        const uint32_t begin = Begin();
        std::byte buffer[1024];
        for (uint64_t address = range.begin; address < range.end; address += sizeof buffer) {
            const auto bytes = ReadMemory(address, std::span(buffer, std::min(sizeof buffer, range.end - address)));
            m_File.WriteBytes(bytes);
            // A short read means the end of the range or of the readable memory. The block keeps
            // what came before: 2500 readable bytes are stored as 1024, 1024 and 452.
            if (bytes.size() < sizeof buffer)
                break;
        }
        const MemoryBlock block = {range.begin, End(begin)};
        // An empty block is not listed, but it is still returned, so its thread gets a stack of
        // size 0.
        if (block.content.size != 0)
            gMemory.Add(block);
        return block;
    }

    void AddThread(uint32_t id, AddressRange stack, Location context)
    {
        // Cuts off the high end and keeps the newest frames: of a used stack of 200 KB, the lowest
        // 64 KB remain.
        stack.end = stack.begin + std::min(stack.GetSize(), kMaxStackBytes);
        gThreads.Add({.id = id, .stack = WriteMemory(stack), .context = context});
    }

    Location WriteThreads(const Fault& fault, Location faultContext)
    {
        const auto crashedThread = static_cast<uint32_t>(gettid());
        // First, so that the limit of 256 can never leave it out. Its stack and context come from
        // the fault, since by now the thread itself is running the signal handler.
        AddThread(crashedThread, fault.stack, faultContext);
        ThreadReader threads;
        for (auto thread = threads.Next(); thread && !gThreads.IsFull(); thread = threads.Next()) {
            // The context is a finished record before `AddThread` starts on the stack, so the two
            // do not mix in the file.
            if (thread->id != crashedThread)
                AddThread(thread->id, FindUsedStack(thread->stackPointer), WriteRecord(MakeContext(*thread)));
        }
        return WriteList(gThreads);
    }

    Location WriteBuildId(std::span<const std::byte> buildId)
    {
        const uint32_t begin = WriteRecord(kBuildIdSignature).offset;
        // Directly behind the signature, as one record. A module without a build ID leaves the
        // signature alone.
        m_File.WriteBytes(buildId);
        return End(begin);
    }

    Location WriteModules()
    {
        ModuleReader modules;
        while (const auto module = modules.Next()) {
            // The name and the build ID go into the file while the entry is being made; the entry
            // itself waits in the list until all modules are done.
            gModules.Add({.base = module->image.begin,
                          .size = static_cast<uint32_t>(module->image.GetSize()),
                          .nameOffset = WriteString({module->path}),
                          .debugId = WriteBuildId(module->buildId)});
        }
        return WriteList(gModules);
    }

    Location WriteSystem()
    {
        utsname kernel{};
        uname(&kernel);
        cpu_set_t processors{};
        sched_getaffinity(0, sizeof processors, &processors);

        // Counts the processors that the thread may run on, not those installed. The field has one
        // byte, so 300 would be stored as 255.
        System system = {.processorCount = static_cast<uint8_t>(std::min(CPU_COUNT(&processors), UINT8_MAX)),
                         .descriptionOffset = WriteString(
                             {kernel.sysname, " ", kernel.release, " ", kernel.version, " ", kernel.machine})};
        auto& [vendor0, vendor1, vendor2] = system.processorVendor;
        uint32_t unused = 0;
        // The processor spreads its vendor's name over EBX, EDX and ECX, in that order, while the
        // call returns ECX before EDX; hence `vendor2` before `vendor1`.
        __get_cpuid(0, &unused, &vendor0, &vendor2, &vendor1);
        __get_cpuid(1, &system.processorFeatures[0], &unused, &unused, &system.processorFeatures[1]);
        return WriteRecord(system);
    }

    Location WriteException(const Fault& fault, Location context)
    {
        // `gettid` gives the crashed thread, because the handler runs on it, and so matches the
        // first entry of the thread list.
        return WriteRecord(Exception{.threadId = static_cast<uint32_t>(gettid()),
                                     .signal = static_cast<uint32_t>(fault.signal),
                                     .reason = static_cast<uint32_t>(fault.reason),
                                     .address = fault.address,
                                     .context = context});
    }

    ReportFile m_File;
};

} // namespace

// False if the file could not be written in full; the caller then deletes it.
bool WriteMinidump(const FileDescriptor& folder, const char* name, const Fault& fault)
{
    return DumpWriter(folder, name).Write(fault);
}

} // namespace Vorna
