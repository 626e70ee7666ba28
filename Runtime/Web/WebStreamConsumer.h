#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace Vorna {

/// Where the decompressed body of a web data archive goes. It decodes the LZMA body that it is given in pieces, and
/// hands the output on in steps of at most `kStepBytes`. The first error stays, and stops all further work.
/// The worker of the stream decodes; the main thread reads the counts, the error and the directory.
class WebStreamConsumer {
public:
    static constexpr size_t kStepBytes = 0x40000;

    /// A file of the directory: its range in the decompressed data.
    struct FileRange {
        uint32_t start = 0;
        uint32_t end = 0;
    };

    WebStreamConsumer();
    virtual ~WebStreamConsumer();

    /// Decodes the next piece of the body.
    void Decode(std::span<const uint8_t> body);
    /// Once the body has ended whole.
    virtual void Finish() = 0;
    virtual bool IsCache() const = 0;

    uint32_t GetDecompressedSize() const { return m_DecompressedSize; }
    uint32_t GetDecompressedCount() const { return m_DecompressedCount.load(std::memory_order_acquire); }
    bool HasSize() const { return m_HeaderRead; }
    /// Empty while there is none. Any thread.
    std::string GetError() const;
    bool HasError() const;

protected:
    /// The decompressed bytes of the current step, which begins at `GetDecompressedCount()`.
    virtual void Write(std::span<const uint8_t> output) = 0;
    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end) = 0;

    /// Reads the directory from the start of the decompressed data, and reports each file to `AddFile`.
    bool ReadDirectory(std::span<const uint8_t> data);
    void SetError(const char* error);
    /// Frees the coder once all is decoded.
    void EndCoder();

private:
    bool ReadLzmaHeader(std::span<const uint8_t>& body);

    struct Coder;

    std::unique_ptr<Coder> m_Coder;
    bool m_HeaderRead = false;
    uint32_t m_DecompressedSize = 0;
    std::atomic<uint32_t> m_DecompressedCount = 0;
    std::unique_ptr<uint8_t[]> m_Output;
    mutable std::mutex m_ErrorMutex;
    std::string m_Error;
};

/// A name from an archive or a cache entry that may become a file name: not empty, no "." or "..", no separators or
/// line breaks, and none of the cache's own names.
bool IsSafeEntryName(std::string_view name);

} // namespace Vorna
