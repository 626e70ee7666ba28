#pragma once

#include <string>
#include <string_view>

namespace Vorna {

/// A new, empty folder that is deleted with all it holds when this goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& GetPath() const { return m_Path; }
    /// The full path of something inside.
    std::string operator/(std::string_view relativePath) const;

    /// Creates the folders on the way, and returns the file's full path.
    std::string Write(std::string_view relativePath, std::string_view contents) const;
    /// Empty when the file is missing.
    std::string Read(std::string_view relativePath) const;

private:
    std::string m_Path;
};

/// All of a file's bytes; empty when the file is missing.
std::string ReadWholeFile(const std::string& path);

} // namespace Vorna
