#pragma once

#include "Platform/System/FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vorna {

/// A private file of the user's that several processes read and change in turns. A missing file counts as an empty one.
/// Whoever changes it holds the lock, and has read it since it last changed.
class SharedFile {
public:
    explicit SharedFile(std::string_view absolutePath);

    const std::string& GetPath() const { return m_Path; }
    /// As last read or written.
    uint64_t GetLength() const { return m_Version.length; }

    /// Waits for its turn, which lasts as long as the result. Fails when the file's folder does not exist.
    [[nodiscard]] FileDescriptor Lock() const;

    /// Whether the file differs from what was last read or written through this object.
    bool HasChanged() const;
    /// Nothing when the file exists but cannot be read.
    std::optional<std::string> Read();

    /// Does not wait for the disk: the bytes outlive the process at once, and a loss of power a little later.
    bool Append(std::string_view bytes);
    /// Waits for the disk. Whatever happens meanwhile, the file is either the old one or the new one.
    bool Replace(std::string_view contents);
    bool Delete();

private:
    struct Version {
        uint64_t inode = 0;
        uint64_t length = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;

        bool operator==(const Version&) const = default;
    };

    Version GetVersionOnDisk() const;
    void Remember(FileDescriptor file);

    std::string m_Path;
    Version m_Version;
    FileDescriptor m_File; ///< Held open, so that no other file can get its inode.
};

} // namespace Vorna
