#pragma once

#include "Platform/System/Clock.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Utilities/Flags.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace Vorna {

inline uint64_t GetProfilerTime()
{
    return GetRawTimeCounter();
}

inline uint64_t GetProfilerTimeSince(uint64_t start)
{
    return GetProfilerTime() - start;
}

/// A tick is a nanosecond.
constexpr uint64_t ProfilerTicksToNanoseconds(uint64_t ticks)
{
    return ticks;
}

/// One node of a frame's tree of samples. Children are listed latest first.
struct ProfilerSample {
    uint64_t time = 0; ///< The clock at its start while it is open, then the ticks that it took.
    int32_t memory = 0;
    int32_t calls = 1;
    const ProfilerSampleInfo* info = nullptr;
    ProfilerSample* nextSibling = nullptr;
    ProfilerSample* firstChild = nullptr;
    ProfilerSample* parent = nullptr;
};

/// Hands every node of a tree linked by first children, next siblings and parents to `free`, each after those below it,
/// without recursing: a script that never ends its samples makes a tree as deep as it likes. The root's siblings stay.
template <class Node, class Free> void FreeTreeBottomUp(Node* root, Free free)
{
    for (Node* node = root; node;) {
        if (Node* const child = node->firstChild) {
            node->firstChild = child->nextSibling;
            node = child;
        } else {
            free(std::exchange(node, node == root ? nullptr : node->parent));
        }
    }
}

/// The scripting host's handle of a method. The profiler uses it only as a key.
using ProfiledMethod = const void*;

/// The memory that recorded frames live in. It belongs to whoever keeps the frames.
struct ProfilerStores {
    static constexpr size_t kSampleBlockSize = 128 << 10;
    static constexpr size_t kNameBlockSize = 64 << 10;

    MemoryPool samplePool{sizeof(ProfilerSample), kSampleBlockSize};
    BlockArena nameArena{kNameBlockSize};
    std::unordered_map<ProfiledMethod, const ProfilerSampleInfo*> methodInfos;
    std::map<std::string, ProfilerSampleInfo, std::less<>> namedInfos;
    /// May free samples when the pool has run dry.
    void (*outOfMemoryCallback)(ProfilerStores& stores) = nullptr;

    /// Returns a sample and all below it to the pool.
    void FreeSampleTree(ProfilerSample* root);
};

enum class ProfilerFlags : int32_t {
    None = 0,
    RecordFrames = 1,
    Deep = 2, ///< Script methods are sampled by the runtime's hooks, and not where the engine invokes them.
    AlternateRecording = 4, ///< Set in place of RecordFrames by whoever keeps the frames. The player ignores it.
    CompensateOverhead = 8,
};
template <> inline constexpr bool kIsFlagEnum<ProfilerFlags> = true;

/// What the profiler's own work costs, in ticks.
struct ProfilerOverhead {
    uint64_t hookOverhead = 0;         ///< An enter hook, a leave hook and an empty call.
    uint64_t methodSampleOverhead = 0; ///< An enter hook and the end of its sample.
    uint64_t samplePairOverhead = 0;   ///< Beginning and ending a sample.
    uint64_t timerOverhead = 0;        ///< Timing nothing.
    uint64_t timerReadOverhead = 0;    ///< One reading of the clock.
    uint64_t emptyCallOverhead = 0;    ///< A call of an empty function through a pointer.
};

/// The scripting host's method hooks, and a method to try them on. The method is only named, never invoked.
struct ProfilerProbe {
    ProfiledMethod method = nullptr;
    void (*enterHook)(ProfiledMethod method) = nullptr;
    void (*leaveHook)(ProfiledMethod method) = nullptr;
};

/// Records the samples of a frame as a tree. It is active from the opening of a frame to its closing, unless memory
/// runs out or more samples end than began. Main thread only; on other threads it reads as inactive.
class Profiler {
public:
    /// Hooked method samples shorter than this many nanoseconds are not worth keeping.
    static constexpr uint64_t kMinimumHookSampleTime = 300;

    static bool IsActive() { return gIsProfilerActive; }

    ProfilerFlags GetFlags() const { return m_Flags; }
    void SetFlags(ProfilerFlags flags) { m_Flags = flags; }

    /// The stores must outlive the profiler, or last until a frame is opened with others.
    void OpenFrame(ProfilerStores& stores, const ProfilerSampleInfo& rootInfo);
    /// Ends the samples that are still open and hands over the root, which is null when there was no memory for it.
    ProfilerSample* CloseFrame();
    /// The open frame's root, or null.
    ProfilerSample* GetFrameRoot() const { return m_Root; }
    /// For stores that are about to go: ends an open frame in them, and forgets them.
    void ReleaseStores(const ProfilerStores& stores);

    /// False when no sample was opened.
    bool BeginSample(const ProfilerSampleInfo& info);
    /// For scripts, which name their samples at run time.
    void BeginSampleByName(std::string_view name);
    /// The caller reads the clock, so that the bookkeeping is not measured.
    void EndSample(uint64_t now);

    /// The record of a script method; null when it has none yet. Only while active.
    const ProfilerSampleInfo* FindMethodSampleInfo(ProfiledMethod method) const;
    /// Makes it. The owner is the class of the behaviour whose coroutine the method steps, or empty. Only while active.
    const ProfilerSampleInfo& GetMethodSampleInfo(ProfiledMethod method, const char* className, const char* methodName,
                                                  std::string_view coroutineOwner, ProfilerSampleKind kind);
    /// For when reloading the scripts has made their methods' handles invalid.
    void ForgetMethods();

    /// Measures within the open frame, and leaves no samples there. Without a probe the hooks are not measured.
    void CalculateOverhead(const ProfilerProbe* probe);
    const ProfilerOverhead& GetOverhead() const { return m_Overhead; }

private:
    /// Logs and stops recording when there is no memory.
    ProfilerSample* NewSample(const ProfilerSampleInfo& info);

    ProfilerStores* m_Stores = nullptr;
    ProfilerSample* m_Root = nullptr;
    ProfilerSample* m_Current = nullptr; ///< The innermost open sample.
    ProfilerFlags m_Flags = ProfilerFlags::None;
    ProfilerOverhead m_Overhead;
};

/// The first thing that start-up does, and the last that shutdown undoes.
void CreateProfiler();
void DestroyProfiler();
/// Null before and after.
Profiler* GetProfiler();

} // namespace Vorna
