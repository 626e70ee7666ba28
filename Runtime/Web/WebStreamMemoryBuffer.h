#pragma once

#include "Runtime/Web/WebStreamConsumer.h"

#include <vector>

namespace Vorna {

/// Keeps a web data archive's decompressed data in memory, in blocks of 102400 bytes that the persistent manager
/// reads in place, and lists the archive's files as their bytes complete. The directory must fit in the first block.
/// The worker writes; the main thread lists the files and reads the blocks of those listed.
class WebStreamMemoryBuffer final : public WebStreamConsumer {
public:
    static constexpr size_t kBlockSize = 102400;

    void Finish() override { EndCoder(); }
    bool IsCache() const override { return false; }

    /// Main thread. Lists the files complete so far; false, with the error, when the directory cannot be read.
    bool RefreshDirectory();
    const std::map<std::string, FileRange>& GetFiles() const { return m_Files; }
    /// One entry for each block of the decompressed data; those of complete files are there.
    std::span<const uint8_t* const> GetBlocks() const { return m_BlockTable; }

protected:
    void Write(std::span<const uint8_t> output) override;
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;

private:
    bool AllocateBlockTable();

    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
    std::vector<const uint8_t*> m_BlockTable;
    std::map<std::string, FileRange> m_Files;
};

} // namespace Vorna
