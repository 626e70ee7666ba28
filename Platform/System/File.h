#pragma once

#include "Platform/System/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reading and writing files. These paths are not made absolute: apply PathToAbsolutePath (FileSystem.h) to one that
// is relative to the data folder. They follow the rules of FileSystem.h for separators, drive letters and case.

namespace Vorna {

enum class FileMode : int32_t {
    Read = 0,      ///< The file must exist.
    Write = 1,     ///< Created, or emptied.
    ReadWrite = 2, ///< Created when missing.
};

/// An open file. Any number of readers share a file; a writer has it alone, in this process and among processes.
/// One thread at a time.
class File {
public:
    ~File() { Close(); }

    /// Closes the previous file. Failure is not logged.
    bool Open(std::string_view path, FileMode mode);
    void Close();

    bool IsOpen() const { return static_cast<bool>(m_Handle); }
    const std::string& GetPath() const { return m_Path; }
    /// 0 when closed.
    uint64_t GetLength() const;

    /// All or nothing: returns the size, or 0 when fewer bytes could be read.
    size_t Read(uint64_t position, void* buffer, size_t size);
    bool WriteAt(uint64_t position, const void* buffer, size_t size);
    /// Writes where the last read or write ended.
    bool Write(const void* buffer, size_t size) { return WriteAt(m_Position, buffer, size); }

private:
    uint64_t m_Position = 0;
    std::string m_Path;
    FileDescriptor m_Handle;
};

/// 0 when the file cannot be opened for reading.
uint64_t GetFileLength(std::string_view path);

/// A file that cannot be opened leaves the string as it was; one that cannot be read empties it.
bool ReadStringFromFile(std::string& contents, std::string_view path);
bool WriteStringToFile(std::string_view contents, std::string_view path);

} // namespace Vorna
