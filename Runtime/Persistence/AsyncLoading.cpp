/*
 * Builds the operations that load levels and bundle assets or collect unused assets, and queues
 * them with the preload manager. One class serves both kinds of load: Run reads the preloads, and
 * with a level path goes on to the shared assets and the scene, which FinishOnMainThread then
 * integrates. Run waits for activations after the preloads and after the shared assets, while the
 * scene's objects stay deferred until integration. A bundle request with nothing to read gets an
 * operation that is already done and never enters the queue.
 */
#include "Runtime/Persistence/AsyncLoading.h"

#include "Runtime/Persistence/AssetBundle.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/PreloadData.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneHost.h"
#include "Runtime/Persistence/SceneManagers.h"
#include "Runtime/Persistence/UnusedAssets.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <algorithm>

namespace Vorna {
namespace {

// A level stands at this value from the end of Run until the main thread has integrated it.
constexpr float kProgressBeforeIntegration = 0.9f;

std::vector<int32_t> ToInstanceIDs(std::span<const PPtr<Object>> references)
{
    std::vector<int32_t> instanceIDs(references.size());
    std::ranges::transform(references, instanceIDs.begin(), &PPtr<Object>::GetInstanceID);
    return instanceIDs;
}

/// Loads a level or, without a level path, only the listed assets.
class LoadSceneOperation final : public PreloadOperation {
public:
    struct Request {
        std::string displayName;
        std::vector<int32_t> preloadIDs;
        std::string levelPath;
        std::string assetsPath;
        int32_t levelIndex = -1;
        bool additive = false;
    };

    explicit LoadSceneOperation(Request request) : m_Request(std::move(request)) {}

    std::string GetDisplayName() const override { return m_Request.displayName; }
    // The level path decides the kind of load: without one, Run marks the operation done itself
    // and no integration follows.
    bool NeedsMainThread() const override { return !m_Request.levelPath.empty(); }

    void Run() override
    {
        ReadPreloadList();
        ReadPreloadedAssets();
        if (!NeedsMainThread()) {
            MarkDone();
            return;
        }
        ReadSharedAssets();
        ReadScene();
        SetProgress(kProgressBeforeIntegration);
    }

    void FinishOnMainThread() override
    {
        VORNA_PROFILE("Application.LoadLevelAsync Integrate", Loading);
        // An additive load integrates the threaded objects directly; otherwise the scene host
        // takes over, with the level's index and path.
        if (m_Request.additive)
            m_Files.IntegrateAllThreadedObjects();
        else
            GetSceneHost().IntegrateAsyncLevelLoad(m_Request.levelIndex, m_Request.levelPath);
        MarkDone();
    }

private:
    // A list found in the assets file replaces the request's ids. Without an assets path, or if
    // the object is missing or of another type, they stay as they were.
    void ReadPreloadList()
    {
        if (m_Request.assetsPath.empty())
            return;
        const int32_t instanceID = m_Files.GetInstanceIDForPathID(m_Request.assetsPath, PreloadData::kPathID);
        if (const auto* list = dynamic_pptr_cast<PreloadData*>(InstanceIDToObjectThreadSafe(instanceID)))
            m_Request.preloadIDs = ToInstanceIDs(list->GetAssets());
    }

    void ReadPreloadedAssets()
    {
        m_Files.LoadObjectsThreaded(m_Request.preloadIDs, ActivationQueue::Incremental);
        // Holds the operation back until the queued objects are activated, so that the shared
        // assets and the scene are not read before then.
        GetPreloadManager().WaitForActivations();
    }

    void ReadSharedAssets()
    {
        m_Files.LoadFileCompletelyThreaded(m_Request.assetsPath, ActivationQueue::Incremental, FileBinding::Persistent);
        GetPreloadManager().WaitForActivations();
    }

    /// Its managers are left to the main thread.
    void ReadScene()
    {
        // No wait follows this read, unlike the two before it, since deferred objects are
        // integrated in FinishOnMainThread.
        m_Files.LoadFileCompletelyThreaded(m_Request.levelPath, GetPathIDsAfterManagers(m_Request.levelPath),
                                           ActivationQueue::Deferred, FileBinding::Preallocated);
    }

    PersistentManager& m_Files = GetPersistentManager();
    Request m_Request;
};

/// Goes through the queue only so that it falls between two loads.
class GarbageCollectAssetsOperation final : public PreloadOperation {
public:
    std::string GetDisplayName() const override { return "Garbage Collect Assets"; }
    bool NeedsMainThread() const override { return true; }
    void Run() override {}

    void FinishOnMainThread() override
    {
        GarbageCollectUnusedAssets({.loadMissing = false});
        MarkDone();
    }
};

class FinishedOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1; }
};

template <class Operation, class... Arguments> AsyncOperationPtr Enqueue(Arguments&&... arguments)
{
    // The pointer takes over the reference that a new operation starts with, so no Retain is
    // needed and the caller ends up owning that reference.
    OperationPtr<Operation> operation(new Operation(std::forward<Arguments>(arguments)...));
    GetPreloadManager().AddToQueue(*operation);
    return operation;
}

const AssetBundle::AssetInfo* FindAsset(const AssetBundle& bundle, std::string_view name)
{
    if (name.empty())
        return &bundle.GetMainAsset();
    // Several assets may share a path; the first in the container's order is taken, and an unknown
    // name gives null.
    const auto entries = bundle.GetPathRange(name);
    return entries.empty() ? nullptr : &entries.begin()->second;
}

} // namespace

AsyncOperationPtr LoadLevelAsync(std::string_view levelPath, std::string_view assetsPath, int32_t levelIndex,
                                 bool additive)
{
    return Enqueue<LoadSceneOperation>(LoadSceneOperation::Request{
        .displayName = ConcatStrings("Loading ", levelPath),
        .levelPath = std::string(levelPath),
        .assetsPath = std::string(assetsPath),
        .levelIndex = levelIndex,
        .additive = additive,
    });
}

AsyncOperationPtr LoadAssetBundleAssetAsync(const AssetBundle& bundle, std::string_view name)
{
    const AssetBundle::AssetInfo* info = FindAsset(bundle, name);
    // Three cases count as nothing to read: an unknown name, an asset that is already in memory,
    // and an empty preload run.
    if (!info || info->asset.GetIfLoaded() || bundle.GetPreloads(*info).empty())
        return AsyncOperationPtr(new FinishedOperation);
    return Enqueue<LoadSceneOperation>(LoadSceneOperation::Request{
        .displayName = ConcatStrings("Loading asset bundle asset: ", name),
        .preloadIDs = ToInstanceIDs(bundle.GetPreloads(*info)),
    });
}

AsyncOperationPtr UnloadUnusedAssetsAsync()
{
    return Enqueue<GarbageCollectAssetsOperation>();
}

} // namespace Vorna
