#pragma once

#include "Platform/System/File.h"
#include "Runtime/Web/WebStreamConsumer.h"

#include <map>
#include <memory>

namespace Vorna {

/// Writes the files of a web data archive into the content cache as they decompress: first into a temporary folder
/// that its "__lock" marks as in use, then, once all is there, moved whole into the URL's entry folder. The
/// directory must fit in the first step of output. The stream's worker drives it.
class WebStreamCacheWriter final : public WebStreamConsumer {
public:
    WebStreamCacheWriter(std::string url, int32_t version);
    ~WebStreamCacheWriter() override;

    void Finish() override;
    bool IsCache() const override { return true; }

    /// The folder written into until the end; empty once moved into place.
    const std::string& GetTemporaryFolder() const { return m_TemporaryFolder; }

protected:
    void Write(std::span<const uint8_t> output) override;
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;

private:
    struct OutputFile {
        FileRange range;
        std::unique_ptr<File> file;
        bool done = false;
    };

    std::string m_Url;
    int32_t m_Version;
    std::string m_TemporaryFolder;
    File m_Lock;
    std::map<std::string, OutputFile> m_Files;
    bool m_DirectoryRead = false;
    uint64_t m_BytesWritten = 0;
};

} // namespace Vorna
