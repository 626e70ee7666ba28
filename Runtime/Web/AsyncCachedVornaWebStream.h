#pragma once

#include "Runtime/Persistence/PreloadOperation.h"

#include <string>
#include <vector>

namespace Vorna {

class AssetBundle;

/// Loads an asset bundle from its entry in the content cache: the files that the entry's index lists are opened on
/// the loading thread, and the bundle is found on the main thread. Every failure is an error text.
class AsyncCachedVornaWebStream final : public PreloadOperation {
public:
    AsyncCachedVornaWebStream(std::string url, int32_t version) : m_Url(std::move(url)), m_Version(version) {}

    void Run() override;
    bool NeedsMainThread() const override { return true; }
    void FinishOnMainThread() override;
    std::string GetDisplayName() const override { return "Loading cached " + m_Url; }

    /// Once done. Null after a failure.
    AssetBundle* GetAssetBundle() const;
    /// Empty without one.
    const std::string& GetError() const { return m_Error; }
    /// The load failed because another bundle had one of its files open already; downloading again would not help.
    bool IsAlreadyLoaded() const { return m_AlreadyLoaded; }

private:
    void Fail(std::string error);

    std::string m_Url;
    int32_t m_Version;
    std::string m_Error;
    bool m_AlreadyLoaded = false;
    std::vector<std::string> m_Files;
    int32_t m_Result = 0;
};

} // namespace Vorna
