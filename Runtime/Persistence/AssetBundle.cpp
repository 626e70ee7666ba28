/*
 * Serializes a bundle's table of contents and takes a bundle apart when it is unloaded. The assets
 * share one preload table: AddPreloads appends a run to it, an AssetInfo records where that run
 * lies, and GetPreloads cuts it out again. UnloadAssetBundle works under the preload lock in a
 * fixed order: it deletes or detaches the objects of each file, destroys the bundle, and closes
 * the streams last.
 */
#include "Runtime/Persistence/AssetBundle.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

void UnloadAssetBundleFile(std::string_view path)
{
    PersistentManager& files = GetPersistentManager();
    for (const int32_t instanceID : files.GetLoadedInstanceIDsOfFile(path))
        DeleteObjectInternal(FindObject(instanceID));
    // Asked a second time, because the list now holds just the objects that outlived the loop.
    if (!files.GetLoadedInstanceIDsOfFile(path).empty())
        LogError("UnloadAssetBundle failed");
    files.MakeFileObjectsUnpersistent(path);
}

} // namespace

VORNA_REGISTER_CLASS(AssetBundle);

template <class Visitor> void AssetBundle::AssetInfo::Transfer(Visitor& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

template <class Visitor> void AssetBundle::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    if (transfer.IsOldVersion(1)) {
        TransferWithoutPreloads(transfer);
        return;
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
}

template <class Visitor> void AssetBundle::TransferWithoutPreloads(Visitor& transfer)
{
    PathTable<PPtr<Object>> assets;
    PPtr<Object> mainAsset;
    transfer.Transfer(assets, "m_Container");
    transfer.Transfer(mainAsset, "m_MainAsset");

    m_PreloadTable.clear();
    // The run stays at index 0 and size 0, so GetPreloads gives an empty span for data of this
    // form.
    m_MainAsset = {.asset = mainAsset};
    m_Container.clear();
    for (const auto& [name, asset] : assets)
        m_Container.emplace(name, AssetInfo{.asset = asset});
}

std::span<const PPtr<Object>> AssetBundle::GetPreloads(const AssetInfo& info) const
{
    const int64_t tableSize = std::ssize(m_PreloadTable);
    const int64_t begin = std::clamp<int64_t>(info.preloadIndex, 0, tableSize);
    // The sum is made in 64 bits so that it cannot overflow. In a table of 10, index 8 and size 5
    // reach 13, which is cut to 10 and leaves two entries; a negative size gives an empty span.
    const int64_t end = std::clamp<int64_t>(int64_t{info.preloadIndex} + info.preloadSize, begin, tableSize);
    return std::span(m_PreloadTable).subspan(begin, end - begin);
}

AssetBundle::AssetInfo AssetBundle::AddPreloads(PPtr<Object> asset, std::span<const PPtr<Object>> preloads)
{
    // The index is the table's size before the insert: with 4 entries present, 3 new ones get
    // index 4 and size 3.
    const AssetInfo info{static_cast<int32_t>(m_PreloadTable.size()), static_cast<int32_t>(preloads.size()), asset};
    m_PreloadTable.insert(m_PreloadTable.end(), preloads.begin(), preloads.end());
    return info;
}

std::optional<std::vector<std::string>> AssetBundle::GetFileNames() const
{
    const auto downloaded = m_Download ? m_Download->GetFileNames() : std::nullopt;
    // With neither source set the result is empty, which UnloadAssetBundle reports as already
    // unloaded.
    return downloaded ? downloaded : m_CachedFiles;
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // Read before the wait, because the bundle may be gone once the lock is held.
    const int32_t bundleID = bundle.GetInstanceID();
    const ScopedPreloadLock loaderIsIdle;
    // Scripts may have run during the wait, and unloaded it themselves.
    const auto paths = FindObject(bundleID) == &bundle ? bundle.GetFileNames() : std::nullopt;
    if (!paths) {
        LogError("Resource file has already been unloaded.");
        return;
    }

    // The streams read its memory until they are closed, which is after the bundle has gone.
    const std::shared_ptr<BundleDownload> download = bundle.m_Download;
    for (const std::string& path : *paths) {
        if (unloadAllLoadedObjects)
            UnloadAssetBundleFile(path);
        else
            GetPersistentManager().MakeFileObjectsUnpersistent(path);
    }
    DestroyObjectByInstanceID(bundleID);
    for (const std::string& path : *paths)
        GetPersistentManager().UnloadStream(path);
}

} // namespace Vorna
