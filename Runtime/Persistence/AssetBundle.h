#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Persistence/PathTable.h"

#include <memory>
#include <optional>

namespace Vorna {

/// The download that a bundle came from. It owns the memory that the bundle's streams read.
class BundleDownload {
public:
    virtual ~BundleDownload() = default;

    /// The names of the bundle's streams; nothing once the downloaded data is no longer usable.
    virtual std::optional<std::vector<std::string>> GetFileNames() const = 0;
};

/// The table of contents of a set of files that arrived at run time. It keeps none of its assets in memory: one that
/// was unloaded is read again from those files, which stay open until `UnloadAssetBundle`.
class AssetBundle final : public NamedObject {
    VORNA_CLASS(AssetBundle, NamedObject)

public:
    /// An asset, and the run of the preload table that is read together with it.
    struct AssetInfo {
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        static constexpr const char* kTypeName = "AssetInfo";
        template <class Visitor> void Transfer(Visitor& transfer);
    };

    template <class Visitor> void Transfer(Visitor& transfer);
    bool IgnoreReferencesWhenMarking() const override { return true; }

    const AssetInfo& GetMainAsset() const { return m_MainAsset; }
    const PathTable<AssetInfo>& GetContainer() const { return m_Container; }
    PathRange<AssetInfo> GetPathRange(std::string_view name) const { return {m_Container, name}; }
    /// As much of the asset's run as lies inside the table.
    std::span<const PPtr<Object>> GetPreloads(const AssetInfo& info) const;

    // Whoever opened the bundle's streams says which they are, in one of these two ways.
    void SetDownload(std::shared_ptr<BundleDownload> download) { m_Download = std::move(download); }
    void SetCachedFiles(std::vector<std::string> paths) { m_CachedFiles = std::move(paths); }

    // For building game data.
    AssetInfo AddPreloads(PPtr<Object> asset, std::span<const PPtr<Object>> preloads);
    void AddAsset(std::string_view name, const AssetInfo& info) { m_Container.emplace(ToLower(name), info); }
    void SetMainAsset(const AssetInfo& info) { m_MainAsset = info; }

private:
    friend void UnloadAssetBundle(AssetBundle&, bool);

    template <class Visitor> void TransferWithoutPreloads(Visitor& transfer);
    std::optional<std::vector<std::string>> GetFileNames() const;

    std::vector<PPtr<Object>> m_PreloadTable;
    AssetInfo m_MainAsset;
    PathTable<AssetInfo> m_Container;
    std::shared_ptr<BundleDownload> m_Download;
    std::optional<std::vector<std::string>> m_CachedFiles;
};

/// Destroys the bundle and closes its files. What was loaded from them is deleted too, or else lives on as run-time
/// objects. Waits for the operation that the loader thread is at.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);

} // namespace Vorna
