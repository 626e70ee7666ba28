/*
 * Writes the readable account of a crash straight into the report file, section by section, with
 * fixed buffers on the stack in place of the heap. `WriteErrorLog` sets the order, and the helpers
 * draw on the `Fault`, on the facts gathered at start-up, and on what the system says of memory
 * and modules. Code and stack are fetched through `ReadMemory`, which may return fewer bytes than
 * asked for, so those sections can be short or empty. Modules are walked twice, each time with a
 * new reader: once to name the culprit, once to list them all.
 */
#include "Platform/System/Crash/ErrorLog.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sys/stat.h>

namespace Vorna {
namespace {

constexpr size_t kCodeBytes = 16;
constexpr uint64_t kMaxStackBytes = 8192;
constexpr size_t kWordSize = 4;
constexpr size_t kWordsPerLine = 4;
// 2^37 kilobytes are 2^47 bytes, the half of the 48-bit x86-64 address space that belongs to user
// code.
constexpr uint64_t kAddressSpaceKilobytes = uint64_t{1} << 37;

Hex Address(uint64_t value)
{
    return {value, 16};
}

std::string_view OrUnknown(std::string_view text)
{
    return text.empty() ? "Unknown" : text;
}

std::string_view GetFileName(std::string_view path)
{
    // Without a slash, `npos` + 1 wraps to 0, and the path is returned whole.
    return path.substr(path.rfind('/') + 1);
}

void WriteHeadline(ReportFile& log, const Fault& fault)
{
    const uint64_t instruction = fault.GetRegister(REG_RIP);
    ModuleReader modules;
    std::optional<LoadedModule> module = modules.Next();
    // Ends either on the module whose image holds the instruction or with no module at all, as
    // after a jump to a wild address; the name is then "Unknown".
    while (module && !module->image.Contains(instruction))
        module = modules.Next();

    const std::string_view name = OrUnknown(module ? GetFileName(module->path) : "");
    const ExceptionKind kind = fault.GetKind();
    log << name << " caused " << kind.description << " (0x" << Hex{kind.code, 8} << ")\r\n  in module " << name
        << " at " << Hex{fault.GetCodeSegment(), 4} << ":" << Address(instruction) << ".\r\n\r\n";
}

void WriteMemoryUse(ReportFile& log)
{
    const auto kilobytes = [](std::string_view name) { return ReadSystemFigure("/proc/meminfo", name); };
    const auto writeLine = [&](std::string_view what, uint64_t total, uint64_t free) {
        // The figures are in kilobytes and are rounded up: 2000 kB give (2000 + 1023) / 1024 = 2
        // MB.
        log << Decimal{(total + 1023) / 1024} << " MB " << what << " [" << Decimal{(free + 1023) / 1024}
            << " MB free].\r\n";
    };

    const uint64_t total = kilobytes("MemTotal:");
    const uint64_t available = kilobytes("MemAvailable:");
    // With 16000 kB in all and 4000 available, 12000 * 100 / 16000 gives 75%. A total of 0, when
    // the figure could not be had, must not become a divisor.
    log << Decimal{total != 0 ? (total - available) * 100 / total : 0} << "% memory in use.\r\n";
    writeLine("physical memory", total, available);
    writeLine("paging file", kilobytes("SwapTotal:"), kilobytes("SwapFree:"));
    writeLine("user address space", kAddressSpaceKilobytes,
              kAddressSpaceKilobytes - ReadSystemFigure("/proc/self/status", "VmSize:"));
}

void WriteRegisters(ReportFile& log, const Fault& fault)
{
    const auto value = [&](int index) { return fault.GetRegister(index); };
    const std::pair<std::string_view, uint64_t> registers[] = {
        {"RDI:    ", value(REG_RDI)}, {"  RSI: ", value(REG_RSI)}, {"  RAX:   ", value(REG_RAX)},
        {"RBX:    ", value(REG_RBX)}, {"  RCX: ", value(REG_RCX)}, {"  RDX:   ", value(REG_RDX)},
        {"RIP:    ", value(REG_RIP)}, {"  RBP: ", value(REG_RBP)}, {"  SegCs: ", fault.GetCodeSegment()},
        {"EFlags: ", value(REG_EFL)}, {"  RSP: ", value(REG_RSP)}, {"  SegSs: ", fault.GetStackSegment()},
        {"R8:     ", value(REG_R8)},  {"  R9:  ", value(REG_R9)},  {"  R10:   ", value(REG_R10)},
        {"R11:    ", value(REG_R11)}, {"  R12: ", value(REG_R12)}, {"  R13:   ", value(REG_R13)},
        {"R14:    ", value(REG_R14)}, {"  R15: ", value(REG_R15)}};

    log << "\r\nContext:";
    // A label that starts with a blank continues the line, and any other begins a new one, which
    // makes rows of three. A new entry has to keep to this pattern.
    for (const auto& [label, content] : registers)
        log << (label.starts_with(' ') ? "" : "\r\n") << label << "0x" << Address(content);
    log << "\r\n";
}

void WriteCode(ReportFile& log, uint64_t instruction)
{
    log << "\r\nBytes at CS:RIP:\r\n";
    std::byte buffer[kCodeBytes];
    // Nothing follows the heading when the instruction pointer itself cannot be read, as after a
    // call through a null pointer.
    for (const std::byte byte : ReadMemory(instruction, buffer))
        log << Hex{std::to_integer<uint8_t>(byte), 2} << " ";
}

void WriteStackLine(ReportFile& log, uint64_t address, std::span<const std::byte> bytes)
{
    log << "0x" << Address(address) << ": ";
    for (size_t offset = 0; offset < kWordsPerLine * kWordSize; offset += kWordSize) {
        if (uint32_t word = 0; offset + kWordSize <= bytes.size()) {
            // `memcpy` because the buffer has no alignment for a word. The processor is
            // little-endian, so the bytes 78 56 34 12 appear as 12345678.
            std::memcpy(&word, &bytes[offset], kWordSize);
            log << Hex{word, 8} << " ";
        } else {
            // As wide as a word and its blank, so that the characters of a short last line stay in
            // their column.
            log << "         ";
        }
    }
    for (const std::byte byte : bytes) {
        const auto character = std::to_integer<char>(byte);
        // Whatever is not printable ASCII becomes a dot, so that control characters cannot break
        // up the table.
        log.WriteValue(character >= ' ' && character <= '~' ? character : '.');
    }
    log << "\r\n";
}

void WriteStack(ReportFile& log, AddressRange stack)
{
    log << "\r\n\r\nStack:\r\n";
    // Counted from the low end, where the newest frames are, since the stack grows downwards. 8192
    // bytes at 16 a line make at most 512 lines.
    const uint64_t end = stack.begin + std::min(stack.GetSize(), kMaxStackBytes);
    std::byte buffer[kWordsPerLine * kWordSize];
    for (uint64_t address = stack.begin; address < end; address += sizeof buffer) {
        // The last line asks only for what is left: a stack of 40 bytes gives lines of 16, 16 and
        // 8.
        const auto bytes = ReadMemory(address, std::span(buffer, std::min(sizeof buffer, end - address)));
        if (bytes.empty())
            break;
        WriteStackLine(log, address, bytes);
    }
    log << "\r\n";
}

/// All the version that a library has is in its name, as in "libz.so.1.2.13".
void WriteVersion(ReportFile& log, std::string_view fileName)
{
    constexpr std::string_view kMark = ".so.";
    const size_t mark = fileName.find(kMark);
    const char* const end = fileName.data() + fileName.size();
    const char* next = mark == std::string_view::npos ? end : fileName.data() + mark + kMark.size();
    for (const std::string_view after : {".", ".", ".", "\r\n"}) {
        uint32_t number = 0;
        next = std::from_chars(next, end, number).ptr;
        next += next != end && *next == '.';
        log << Decimal{number} << after;
    }
}

void WriteModule(ReportFile& log, const LoadedModule& module, const ProcessFacts& facts)
{
    log << module.path << "\r\nImage Base: 0x" << Address(module.image.begin) << "  Image Size: 0x"
        << Hex{module.image.GetSize(), 8} << "\r\n";

    struct stat file = {};
    // `stat` needs a path that ends in a null character. If it fails, the zeroed structure makes
    // the size 0, and the time is left blank.
    const bool found = stat(module.path.data(), &file) == 0;
    const ShortText size(Decimal{static_cast<uint64_t>(file.st_size)});
    constexpr std::string_view kSizeColumn = "          ";
    // The longer the number, the fewer blanks follow it. `substr` throws when it starts past the
    // end, hence the limit for very long numbers.
    log << "File Size:  " << size << kSizeColumn.substr(std::min(size.View().size(), kSizeColumn.size()))
        << "  File Time:  ";
    if (found)
        log << facts.ToLocalTime(file.st_mtime);

    log << "\r\nVersion:\r\n   Company:    \r\n   Product:    \r\n   FileDesc:   \r\n";
    for (const std::string_view label : {"   FileVer:    ", "   ProdVer:    "})
        WriteVersion(log << label, GetFileName(module.path));
    log << "\r\n";
}

} // namespace

void WriteErrorLog(ReportFile& log, const Fault& fault, const ProcessFacts& facts, LocalTime now)
{
    log << facts.appName << " [version: " << facts.version << "]\r\n\r\n";
    WriteHeadline(log, fault);

    log << "Error occurred at " << now << ".\r\n";
    log << OrUnknown(facts.executablePath) << ", run by " << OrUnknown(facts.userName) << ".\r\n";
    WriteMemoryUse(log);
    // Only here is the fault's address one that the program failed to read or write; a stack
    // overflow is named in the headline instead.
    if (fault.IsAccessViolation())
        log << (fault.WasWriting() ? "Write to" : "Read from") << " location " << Address(fault.address)
            << " caused an access violation.\r\n";

    WriteRegisters(log, fault);
    WriteCode(log, fault.GetRegister(REG_RIP));
    WriteStack(log, fault.stack);

    ModuleReader modules;
    for (uint32_t number = 1; const auto module = modules.Next(); ++number)
        WriteModule(log << "Module " << Decimal{number} << "\r\n", *module, facts);
    log << "\r\n== [end of error.log] ==\r\n";
}

} // namespace Vorna
