/*
 * Gives each test a folder of its own under the system's temporary folder, with helpers to write
 * and read files in it.
 */
#include "Tests/Support/TemporaryFolder.h"

#include "Runtime/Utilities/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace Vorna {

TemporaryFolder::TemporaryFolder() : m_Path(std::filesystem::temp_directory_path() / "vorna-test-XXXXXX")
{
    // Replaces the X's in place, so m_Path holds the real name from here on.
    EXPECT_NE(mkdtemp(m_Path.data()), nullptr) << "cannot create " << m_Path;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error code the removal reports failure instead of throwing out of a destructor.
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}

std::string TemporaryFolder::operator/(std::string_view relativePath) const
{
    return JoinPath(m_Path, relativePath);
}

std::string TemporaryFolder::Write(std::string_view relativePath, std::string_view contents) const
{
    std::string path = *this / relativePath;
    std::filesystem::create_directories(GetParentPath(path));
    // The flush comes before the check, so that an error in writing buffered bytes is noticed too.
    EXPECT_TRUE(std::ofstream(path, std::ios::binary) << contents << std::flush) << "cannot write " << path;
    return path;
}

std::string TemporaryFolder::Read(std::string_view relativePath) const
{
    return ReadWholeFile(*this / relativePath);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace Vorna
