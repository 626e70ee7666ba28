/*
 * Holds the complete bytes from the start and reveals them by raising one counter, m_Arrived, from
 * which size, progress and completion follow.
 */
#pragma once

#include "Runtime/Audio/GrowingDownload.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Vorna {

/// A download that a test fills piece by piece.
class FakeDownload final : public GrowingDownload {
public:
    explicit FakeDownload(std::vector<uint8_t> whole) : m_Whole(std::move(whole)) {}

    // Only counts: reaching zero deletes nothing, so the test keeps ownership and can check the
    // balance.
    void Retain() override { ++m_References; }
    void Release() override { --m_References; }
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    const uint8_t* GetPartialData() const override { return m_Whole.data(); }
    size_t GetPartialSize() const override { return m_Arrived; }
    float GetProgress() const override { return float(m_Arrived) / float(m_Whole.size()); }
    bool IsDone() const override { return m_Arrived == m_Whole.size(); }
    float GetETA() const override { return IsDone() ? 0.0f : 1.0f; }

    /// Lets `bytes` more arrive.
    void Arrive(size_t bytes)
    {
        const std::lock_guard guard(m_Lock);
        // Capped at the whole: with 10 bytes, 8 of them arrived and 5 more asked for, the count
        // becomes 10 and IsDone turns true.
        m_Arrived = std::min(m_Whole.size(), m_Arrived + bytes);
    }
    int GetReferences() const { return m_References; }

private:
    std::vector<uint8_t> m_Whole;
    std::atomic<size_t> m_Arrived = 0;
    std::mutex m_Lock;
    std::atomic<int> m_References = 0;
};

} // namespace Vorna
