#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vorna {

class Object;

/// Work in the background, which scripts poll or wait for. It counts its references, and starts with its creator's.
/// The finish callback belongs to the main thread; any thread may call the rest.
class AsyncOperation {
public:
    using FinishCallback = void (*)(Object* object, void* userData);
    using Cleanup = void (*)(void* userData);

    void Retain() { ++m_ReferenceCount; }
    /// The last one deletes the operation.
    void Release();

    virtual bool IsDone() const = 0;
    /// From 0 to 1.
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t) {}

    /// `callback` runs when the operation has finished, provided that the object still exists. `cleanup` runs once
    /// however the wait ends. There is one callback; an earlier one is cancelled.
    void SetFinishCallback(FinishCallback callback, Object* object, void* userData, Cleanup cleanup);
    bool HasFinishCallback() const { return m_Waiter.callback != nullptr; }
    void InvokeFinishCallback();
    void CancelFinishCallback();

protected:
    virtual ~AsyncOperation() = default;

private:
    struct Waiter {
        FinishCallback callback = nullptr;
        Cleanup cleanup = nullptr;
        void* userData = nullptr;
        int32_t instanceID = 0;

        void CleanUp() const;
    };

    std::atomic<int32_t> m_ReferenceCount = 1;
    Waiter m_Waiter;
};

struct ReleaseOperation {
    void operator()(AsyncOperation* operation) const { operation->Release(); }
};

/// Owns one reference.
template <class Operation> using OperationPtr = std::unique_ptr<Operation, ReleaseOperation>;
using AsyncOperationPtr = OperationPtr<AsyncOperation>;

} // namespace Vorna
