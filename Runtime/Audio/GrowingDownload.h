#pragma once

#include <cstddef>
#include <cstdint>

namespace Vorna {

/// A download whose bytes are still arriving, shared by reference count: a holder calls `Retain` once and `Release`
/// when done; the last release deletes it. The request thread grows the buffer under the download's lock, so a reader
/// takes `LockPartialData` while it looks at the bytes and their size.
class GrowingDownload {
public:
    virtual void Retain() = 0;
    virtual void Release() = 0;

    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    /// What has arrived so far; under the lock.
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetPartialSize() const = 0;

    /// The fraction received, 0..1; 1 once done.
    virtual float GetProgress() const = 0;
    /// True once the download has ended, whether it succeeded or not.
    virtual bool IsDone() const = 0;
    /// The estimated seconds still to wait; 0 when done.
    virtual float GetETA() const = 0;

protected:
    virtual ~GrowingDownload() = default;
};

/// Holds the lock of a download over its partial data for as long as it lives.
class GrowingDownloadLock {
public:
    explicit GrowingDownloadLock(GrowingDownload& download) : m_Download(download) { m_Download.LockPartialData(); }
    ~GrowingDownloadLock() { m_Download.UnlockPartialData(); }
    GrowingDownloadLock(const GrowingDownloadLock&) = delete;
    GrowingDownloadLock& operator=(const GrowingDownloadLock&) = delete;

private:
    GrowingDownload& m_Download;
};

} // namespace Vorna
