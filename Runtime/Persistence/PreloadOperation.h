#pragma once

#include "Runtime/Persistence/AsyncOperation.h"

#include <string>

namespace Vorna {

/// An operation for the preload manager: a part for the loader thread and then, perhaps, a part for the main thread.
class PreloadOperation : public AsyncOperation {
public:
    bool IsDone() const final { return m_IsDone; }
    float GetProgress() const final { return m_Progress; }
    /// Of the operations that wait, the one with the highest runs next.
    int32_t GetPriority() const final { return m_Priority; }
    void SetPriority(int32_t priority) final { m_Priority = priority; }

    /// On the loader thread.
    virtual void Run() = 0;
    virtual bool NeedsMainThread() const = 0;
    /// The loader thread is idle meanwhile.
    virtual void FinishOnMainThread() = 0;
    virtual std::string GetDisplayName() const = 0;

protected:
    void SetProgress(float progress) { m_Progress = progress; }

    void MarkDone()
    {
        m_Progress = 1;
        m_IsDone = true;
    }

private:
    std::atomic<int32_t> m_Priority = 0;
    std::atomic<float> m_Progress = 0;
    std::atomic<bool> m_IsDone = false;
};

} // namespace Vorna
