#pragma once

#include "Runtime/Profiler/Profiler.h"

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The frames that the profiler recorded: their sample trees, made ready to read, and what the frame cost in memory and
// rendering. Main thread only.

namespace Vorna {

/// The slots that a frame's time is summed into, by the group that it is charged to.
enum class ProfilerTimeSlot { Render, Scripts, Physics, GarbageCollection, Other, Count };

struct ProfilerFrame {
    int frameIndex = 0;
    uint64_t totalTicks = 0;  ///< From the frame's opening to its processing.
    uint64_t startTicks = 0;  ///< When the frame opened.
    uint64_t resumeTicks = 0; ///< When the player loop began the frame's profiled part.
    double cpuTimeStart = 0;  ///< Seconds of the main thread's processor time when the frame opened.
    double cpuTime = 0;       ///< Seconds that the main thread used in the frame.

    int64_t workingSet = 0; ///< The process's resident memory.
    int64_t workingSetDelta = 0;
    int32_t textureCount = 0;
    int64_t textureBytes = 0;
    int32_t meshCount = 0;
    int64_t meshBytes = 0;
    int32_t animationClipCount = 0;
    int64_t animationClipBytes = 0;
    int32_t objectCount = 0;

    int32_t drawCalls = 0;
    int32_t triangles = 0;
    int32_t vertices = 0;
    int32_t usedTextures = 0;
    int64_t usedTextureBytes = 0;
    int32_t renderTextures = 0;
    int64_t renderTextureBytes = 0;
    int32_t renderTextureSwitches = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t screenAntiAliasing = 0;
    int64_t screenBytes = 0;
    int32_t vboCount = 0;
    int64_t vboBytes = 0;
    int32_t vertexBufferUploads = 0;
    int64_t vertexBufferUploadBytes = 0;
    int32_t indexBufferUploads = 0;
    int64_t indexBufferUploadBytes = 0;
    int64_t videoMemoryBytes = 0; ///< What the device has.

    int32_t visibleSkinnedMeshes = 0;
    int32_t animations = 0;

    ProfilerOverhead overhead; ///< In nanoseconds.
    int64_t sampleMemory = 0;
    int64_t nameMemory = 0;

    int32_t selectedTime = 0;
    std::array<int32_t, size_t(ProfilerTimeSlot::Count)> groupTimes{};
    std::array<int32_t, size_t(ProfilerTimeSlot::Count)> selectedGroupTimes{};
    std::string marker; ///< Written into the log with the frame.

    ProfilerSample* root = nullptr; ///< Its children are the top-level samples.
    bool stayedActive = false;      ///< The profiler recorded to the frame's end.
};

/// A value of a frame that a chart shows.
struct ProfilerChartSeries {
    enum class Kind { Time, Count, Bytes };

    const char* name;
    int32_t value; ///< Which of the values of `GetProfilerChartValue`.
    Kind kind;
};

class ProfilerHistory {
public:
    static constexpr int kMaximumFrames = 300;
    static constexpr size_t kPoolSize = 50 << 20;
    static constexpr size_t kPoolSizeWithoutScriptCalls = 200 << 20;

    ProfilerHistory();
    ~ProfilerHistory();
    ProfilerHistory(const ProfilerHistory&) = delete;
    ProfilerHistory& operator=(const ProfilerHistory&) = delete;

    /// The switch of scripts; it sets the profiler's flags.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }

    /// Each recorded frame is appended to the file, which opening truncates. Empty closes it.
    void SetLogFile(const std::string& path);
    const std::string& GetLogFile() const { return m_LogPath; }

    // The player loop's calls, made while the profiler's flags record frames: the first two at its start, the last
    // two at its end.
    void MarkFrameStart();
    void BeginFrame();
    void MarkFrameEnd();
    void CollectFrameStatistics();

    /// -1 gives the newest. Null when it is not kept.
    ProfilerFrame* FindFrame(int frameIndex);
    const std::vector<ProfilerFrame*>& GetFrames() const { return m_Frames; }
    void DropOldestFrame();
    void ClearFrames();

    int GetSelectedFrame() const { return m_SelectedFrame; }
    /// The selected frame is never dropped.
    void SetSelectedFrame(int frameIndex) { m_SelectedFrame = frameIndex; }
    /// Names of samples, separated by "/", each matching the first child whose name begins with it.
    void SetSelectedPath(std::string path) { m_SelectedPath = std::move(path); }

    static const std::vector<ProfilerChartSeries>& GetChartSeries();

    /// Makes the frame's tree ready to read and records it, or frees it. Called when the next frame opens.
    void EndFrame();

    /// Makes a closed frame's tree ready to read, records it and writes it to the log. Its samples come from the
    /// stores.
    void RecordFrame(std::unique_ptr<ProfilerFrame> frame);
    ProfilerStores& GetStores() { return m_Stores; }

private:
    void DeleteFrame(ProfilerFrame* frame);
    void ComputeSelection(ProfilerFrame& frame) const;

    ProfilerStores m_Stores;
    std::vector<ProfilerFrame*> m_Frames; ///< Oldest first.
    std::unique_ptr<ProfilerFrame> m_CurrentFrame;
    bool m_IsFrameOpen = false; ///< Between the loop's start and end.
    int m_FrameCount = 0;
    int m_SelectedFrame = -1;
    int64_t m_LastWorkingSet = 0;
    std::string m_LogPath;
    std::unique_ptr<std::ofstream> m_LogStream;
    std::string m_SelectedPath;
    bool m_SkipScriptCallSamples = false;
    bool m_SecondaryMode = false;
    bool m_Enabled = false;
    bool m_CompensateOverhead = true;
};

/// Right after the profiler, and destroyed before it.
void CreateProfilerHistory();
void DestroyProfilerHistory();
/// Null before and after.
ProfilerHistory* GetProfilerHistory();

/// The value of a chart series in the frame.
int64_t GetProfilerChartValue(const ProfilerFrame& frame, int32_t value);

/// Merges equal siblings, turns ticks into nanoseconds and prunes short hooked samples, under the root.
void MergeProfilerSamples(ProfilerStores& stores, ProfilerSample& root);
/// Takes out of each sample the overhead that its descendants caused. In ticks.
void CompensateProfilerOverhead(ProfilerSample& root, const ProfilerOverhead& overhead);
/// Adds the sign times each sample's time to the slot of its group, moving nested time between groups.
void AddProfilerGroupTimes(const ProfilerSample& sample, bool isRoot, int sign,
                           std::array<int32_t, size_t(ProfilerTimeSlot::Count)>& slots);

} // namespace Vorna
