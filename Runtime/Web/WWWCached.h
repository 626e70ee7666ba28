#pragma once

#include "Runtime/Persistence/AsyncOperation.h"
#include "Runtime/Web/WWW.h"

namespace Vorna {

class AssetBundle;
class AsyncCachedVornaWebStream;
class WWWCurl;

/// A download of an asset bundle that the content cache keeps: loaded from the cache when the entry there has this
/// version, else downloaded into the cache once and then loaded from it. Only its asset bundle is read; its data is
/// not. Main thread.
class WWWCached final : public WWW {
public:
    WWWCached(std::string url, int32_t version);

    void Retain() override;
    void Release() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    const uint8_t* GetPartialData() const override;
    size_t GetPartialSize() const override;
    float GetProgress() const override;
    bool IsDone() const override;
    float GetETA() const override;

    const uint8_t* GetData() override;
    size_t GetSize() override;
    float GetUploadProgress() const override { return 0; }
    void Cancel() override;
    std::optional<std::string> GetError() const override;
    const std::string& GetUrl() const override { return m_Url; }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    Type GetType() const override { return Type::Cached; }
    void SetThreadPriority(int32_t priority) override;

    /// The bundle of the cached load, once done; null after a failure.
    AssetBundle* GetAssetBundle() const;

private:
    ~WWWCached() override;

    /// Moves on to the next stage when the present one has ended. True once finished.
    bool Advance();
    bool StartCachedLoad();
    bool HasLoadSucceeded() const;

    std::string m_Url;
    int32_t m_Version;
    std::mutex m_CountMutex;
    int32_t m_ReferenceCount = 0;
    bool m_DownloadFinished = false;
    bool m_Finished = false;
    WWWCurl* m_Download = nullptr;
    std::string m_Error;
    OperationPtr<AsyncCachedVornaWebStream> m_Load;
};

} // namespace Vorna
