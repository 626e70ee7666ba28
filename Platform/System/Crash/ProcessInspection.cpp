/*
 * Gathers facts about the running process from /proc and from its own memory, with fixed buffers
 * in place of the heap. The readers parse one line or directory entry per call and hand out views
 * into their own buffers, so a result has to be used up before the next call. Memory found through
 * the mappings is copied by way of the kernel and not dereferenced, so that a damaged address ends
 * a read early and causes no second fault. What cannot be opened or read shows up as an empty
 * result or 0.
 */
#include "Platform/System/Crash/ProcessInspection.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vorna {
namespace {

// Memory protection changes at page boundaries at the finest, which `ReadMemory` relies on when it
// splits a copy.
constexpr uint64_t kPageSize = 4096;
/// How far below its stack one large frame may have taken the stack pointer.
constexpr uint64_t kMaxOverflow = 1 << 20;

// `path` is a view into the parsed line and goes stale along with it.
struct Mapping {
    AddressRange range;
    bool readable;
    uint64_t fileOffset;
    std::string_view path;
};

void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
}

// Leaves the blank behind the word in place, since the next call skips it. At the end of the text
// the word is empty.
std::string_view TakeWord(std::string_view& text)
{
    SkipBlanks(text);
    const std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(word.size());
    return word;
}

// Stops at the first character that is no digit, so "7f10-7f20" in base 16 gives 0x7f10. Without
// digits, or when the number is too large for 64 bits, the result is 0.
uint64_t ToNumber(std::string_view text, int base)
{
    // `from_chars` does not accept the prefix and would stop after its zero.
    if (text.starts_with("0x"))
        text.remove_prefix(2);
    uint64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number, base);
    return number;
}

/// From a line like "7f10-7f20 r-xp 00000000 08:01 1234   /lib/libc.so.6".
Mapping ParseMapping(std::string_view line)
{
    const std::string_view range = TakeWord(line);
    const bool readable = TakeWord(line).starts_with('r');
    const uint64_t fileOffset = ToNumber(TakeWord(line), 16);
    // The device and the inode are passed over. What is left after them is the path as a whole,
    // because it may contain blanks itself.
    TakeWord(line);
    TakeWord(line);
    SkipBlanks(line);
    return {{ToNumber(range, 16), ToNumber(range.substr(range.find('-') + 1), 16)}, readable, fileOffset, line};
}

template <class T> std::optional<T> ReadValue(uint64_t address)
{
    T value;
    const auto bytes = std::as_writable_bytes(std::span(&value, 1));
    return ReadMemory(address, bytes).size() == sizeof value ? std::optional(value) : std::nullopt;
}

std::span<const std::byte> ReadBuildId(AddressRange notes, std::span<std::byte> storage)
{
    // The name and the content of a note each fill up to a multiple of 4 bytes. A 12-byte header,
    // a 4-byte name and a 20-byte id put the content at +16 and the next note at +36.
    const auto padded = [](uint64_t size) { return (size + 3) / 4 * 4; };
    for (uint64_t address = notes.begin; address < notes.end;) {
        const auto note = ReadValue<Elf64_Nhdr>(address);
        if (!note)
            break;
        const uint64_t content = address + sizeof *note + padded(note->n_namesz);
        // An id that does not fit the storage is passed over like a note of another type.
        if (note->n_type == NT_GNU_BUILD_ID && note->n_descsz <= storage.size())
            return ReadMemory(content, storage.first(note->n_descsz));
        address = content + padded(note->n_descsz);
    }
    return {};
}

// Reads the ELF header at the start of a mapping and then the program headers. If one of these
// cannot be read, the module is returned with what was found up to there.
std::optional<LoadedModule> ReadModule(const Mapping& first, std::span<std::byte> buildIdStorage)
{
    const uint64_t base = first.range.begin;
    const auto header = ReadValue<Elf64_Ehdr>(base);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;

    LoadedModule module = {first.range, first.path};
    // Shared libraries and position-independent executables state addresses relative to where they
    // were loaded; other executables state final ones. With base 0x7f0000, a segment at 0x3000 of
    // 0x500 bytes ends at 0x7f3500.
    const uint64_t shift = header->e_type == ET_DYN ? base : 0;
    for (size_t i = 0; i < header->e_phnum; ++i) {
        const auto segment = ReadValue<Elf64_Phdr>(base + header->e_phoff + i * sizeof(Elf64_Phdr));
        if (!segment)
            break;
        const AddressRange range = {shift + segment->p_vaddr, shift + segment->p_vaddr + segment->p_memsz};
        if (segment->p_type == PT_LOAD)
            module.image.end = std::max(module.image.end, range.end);
        else if (segment->p_type == PT_NOTE && module.buildId.empty())
            module.buildId = ReadBuildId(range, buildIdStorage);
    }
    return module;
}

/// The kernel's line for a waiting thread ends with its stack pointer and its instruction pointer.
ThreadPlace ReadThreadPlace(const FileDescriptor& threadsFolder, const char* name)
{
    // Both addresses stay 0 for a thread that has ended since it was listed, because its file no
    // longer opens.
    ThreadPlace place = {static_cast<uint32_t>(ToNumber(name, 10))};
    const FileDescriptor folder(openat(threadsFolder.Get(), name, O_PATH | O_CLOEXEC));
    LineReader reader(FileDescriptor(openat(folder.Get(), "syscall", O_RDONLY | O_CLOEXEC)));
    // Each word pushes the one before it into `stackPointer`, so after the loop the last two words
    // are in place, however many came before. For a thread that is running, the line is the word
    // "running", which parses as 0.
    for (std::string_view line = reader.Next().value_or(""); !line.empty();)
        place.stackPointer = std::exchange(place.instructionPointer, ToNumber(TakeWord(line), 16));
    return place;
}

} // namespace

std::span<std::byte> ReadMemory(uint64_t address, std::span<std::byte> destination)
{
    // Given a bad address, the kernel refuses a write to a pipe where a plain read would fault.
    int ends[2] = {-1, -1};
    // `O_NONBLOCK` makes a pipe without room fail the copy instead of hanging the crashed process.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return {};
    const FileDescriptor out(ends[0]), in(ends[1]);

    size_t copied = 0;
    while (copied < destination.size()) {
        // A piece ends at the page boundary, so that it can be read entirely or not at all: 32
        // bytes from 0x1FF0 go as 16 and 16. Each piece is taken out of the pipe before the next
        // goes in, which keeps the pipe from filling up.
        const auto size = static_cast<ssize_t>(std::min(destination.size() - copied, kPageSize - address % kPageSize));
        if (syscall(SYS_write, in.Get(), address, size) != size || read(out.Get(), &destination[copied], size) != size)
            break;
        address += size;
        copied += size;
    }
    return destination.first(copied);
}

AddressRange FindUsedStack(uint64_t stackPointer)
{
    LineReader mappings("/proc/self/maps");
    while (const auto line = mappings.Next()) {
        const Mapping mapping = ParseMapping(*line);
        // The mappings come in ascending order, so the first readable one that ends above the
        // pointer either contains it or is the next one up. Testing for readability steps over a
        // guard area.
        if (mapping.readable && mapping.range.end > stackPointer) {
            const uint64_t begin = std::max(mapping.range.begin, stackPointer);
            // A pointer at 0x7000 below a stack from 0x8000 to 0x10000 gives that whole stack. If
            // the gap exceeds `kMaxOverflow`, the mapping is taken for something else and the
            // range is empty.
            return begin - stackPointer <= kMaxOverflow ? AddressRange{begin, mapping.range.end} : AddressRange{};
        }
    }
    return {};
}

bool IsDebuggerAttached()
{
    // The kernel gives 0 as the tracer's id when there is none, and a missing line reads as 0 too.
    return ReadSystemFigure("/proc/self/status", "TracerPid:") != 0;
}

uint64_t ReadSystemFigure(const char* file, std::string_view name)
{
    LineReader reader(file);
    while (std::optional<std::string_view> line = reader.Next()) {
        if (line->starts_with(name)) {
            line->remove_prefix(name.size());
            return ToNumber(TakeWord(*line), 10);
        }
    }
    return 0;
}

LineReader::LineReader(const char* path) : m_File(open(path, O_RDONLY | O_CLOEXEC)) {}

std::optional<std::string_view> LineReader::Next()
{
    // `m_Unread` carries the rest of a block over to the next call, so lines may span blocks.
    // Characters beyond the 1023rd are consumed but not stored, and the following call therefore
    // starts at a true line start.
    for (size_t length = 0;;) {
        if (m_Unread.empty()) {
            const ssize_t size = read(m_File.Get(), m_Block.data(), m_Block.size());
            if (size <= 0)
                return std::nullopt;
            m_Unread = {m_Block.data(), static_cast<size_t>(size)};
        }
        const char character = m_Unread.front();
        m_Unread.remove_prefix(1);
        if (character == '\n') {
            // The zero lets a path at the end of the line be used as a C string.
            m_Line[length] = '\0';
            return std::string_view(m_Line.data(), length);
        }
        if (length + 1 < m_Line.size())
            m_Line[length++] = character;
    }
}

std::optional<LoadedModule> ModuleReader::Next()
{
    while (const auto line = m_Mappings.Next()) {
        const Mapping mapping = ParseMapping(*line);
        // An ELF header lies at the start of its file, hence offset 0. Device memory is not
        // touched, and mappings below `m_PreviousEnd` belong to the module returned last.
        const bool mayBeginModule = mapping.readable && mapping.fileOffset == 0 && !mapping.path.empty() &&
                                    !mapping.path.starts_with("/dev/") && mapping.range.begin >= m_PreviousEnd;
        if (const auto module = mayBeginModule ? ReadModule(mapping, m_BuildId) : std::nullopt) {
            m_PreviousEnd = module->image.end;
            return module;
        }
    }
    return std::nullopt;
}

ThreadReader::ThreadReader() : m_Folder(open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

std::optional<ThreadPlace> ThreadReader::Next()
{
    while (true) {
        if (m_Unread.empty()) {
            const ssize_t size = getdents64(m_Folder.Get(), m_Entries.data(), m_Entries.size());
            if (size <= 0)
                return std::nullopt;
            m_Unread = std::span(m_Entries).first(size);
        }
        // Entries vary in length, and `d_reclen` leads to the next. Names that do not begin with a
        // digit, "." and "..", are no threads.
        const auto* entry = reinterpret_cast<const dirent64*>(m_Unread.data());
        m_Unread = m_Unread.subspan(entry->d_reclen);
        if (IsDigit(entry->d_name[0]))
            return ReadThreadPlace(m_Folder, entry->d_name);
    }
}

} // namespace Vorna
