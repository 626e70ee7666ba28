#pragma once

#include "Runtime/Diagnostics/ProfilerHistory.h"

#include <ostream>

// The profiler's log file: each recorded frame as its rates, its statistics and its samples as a table.

namespace Vorna {

/// A cursor over the rows of one frame's samples, children ordered by their time, longest first.
class ProfilerProperty {
public:
    explicit ProfilerProperty(ProfilerHistory& history);
    ~ProfilerProperty();
    ProfilerProperty(const ProfilerProperty&) = delete;
    ProfilerProperty& operator=(const ProfilerProperty&) = delete;

    /// Selects the frame in the history, so that it is not dropped while it is shown. False when it is not kept.
    bool SetFrame(int frameIndex);
    /// Moves to the next row; false at the end.
    bool Next(bool enterChildren);

    const std::string& GetName() const { return m_Name; }
    int GetDepth() const { return m_Depth; }

    std::string GetTotalPercent() const;
    std::string GetSelfPercent() const;
    std::string GetCalls() const;
    std::string GetMemory() const;
    std::string GetTotalTime() const;
    std::string GetSelfTime() const;

private:
    struct Node {
        uint64_t total = 0;
        uint64_t childrenTotal = 0;
        int64_t memory = 0;
        int32_t calls = 0;
        const ProfilerSampleInfo* info = nullptr;
        bool sorted = false;
        Node* firstChild = nullptr;
        Node* nextSibling = nullptr;
        Node* parent = nullptr;
    };

    /// Null when there is no memory.
    Node* NewNode(const ProfilerSample& sample, Node* parent);
    Node* CopyTree(const ProfilerSample& root);
    void FreeTree(Node* root);
    static void SortChildren(Node& node);
    uint64_t GetSelfTotal() const;

    ProfilerHistory& m_History;
    std::string m_Name;
    int m_Depth = 0;
    MemoryPool m_NodePool;
    Node* m_View = nullptr;
    Node* m_Current = nullptr;
    bool m_IsDirty = true;
};

/// "999", "1.2k", "2.5M".
std::string FormatShortCount(int64_t count);
/// Milliseconds with two decimals, cut off: "0.05", "12.34".
std::string FormatProfilerMilliseconds(uint64_t nanoseconds);
/// In tenths of a percent, cut off: "12.5%".
std::string FormatProfilerPercent(uint64_t part, uint64_t whole);
/// The words for a frame rate.
const char* RateProfilerFramerate(double framesPerSecond);

/// Writes nothing when the frame is not kept, and stops at the first failed row.
void WriteProfilerHierarchy(ProfilerHistory& history, int frameIndex, std::ostream& stream);
/// The frame's rates, statistics and table, flushed line by line.
void WriteProfilerFrameLog(ProfilerHistory& history, const ProfilerFrame& frame, std::ostream& stream);

} // namespace Vorna
