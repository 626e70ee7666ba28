#pragma once

#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Vorna {

using JobGroupID = int32_t;
constexpr JobGroupID kInvalidJobGroup = -1;

/// Runs short, independent pieces of a frame's work on worker threads. The main thread takes a group, submits jobs to
/// it and waits for it, which frees the group again.
class JobScheduler {
public:
    using JobFunction = int32_t (*)(void* userData);

    JobScheduler(int32_t workerCount, int32_t groupCount);
    /// Lets the workers finish what is queued.
    ~JobScheduler();

    /// Logs and returns kInvalidJobGroup when all groups are taken.
    JobGroupID AllocateJobGroup();

    /// Without workers the job runs at once. False when it will not run. The function's result is stored by the time
    /// that WaitForGroup returns.
    bool SubmitJob(JobGroupID group, JobFunction function, void* userData, int32_t* result = nullptr);

    /// Runs queued jobs itself, then spins until the workers have finished the group's.
    void WaitForGroup(JobGroupID group);

    /// Makes room for `count` more queued jobs, so that submitting them takes no memory however far the workers are
    /// behind. A frame that submits as many jobs as the one before then allocates nothing.
    void ReserveJobs(size_t count);

    /// Those that the system let start; 0 when every job runs on the thread that submits it.
    int32_t GetWorkerCount() const { return m_WorkerCount; }

private:
    struct JobGroup {
        std::atomic<int32_t> unfinishedJobs = 0;
        bool isFree = true;
    };

    struct Job {
        JobFunction function = nullptr; ///< Null tells a worker to stop.
        void* userData = nullptr;
        int32_t* result = nullptr;
        JobGroup* group = nullptr;

        void Run() const;
    };

    /// Logs and returns null for an invalid id.
    JobGroup* FindGroup(JobGroupID group);
    void RunWorker();

    JobQueue<Job> m_Queue;
    std::vector<JobGroup> m_Groups;
    std::vector<Thread> m_Workers;
    int32_t m_WorkerCount = 0; ///< Those that the system let start.
};

/// Creates the engine's scheduler, with a worker for every processor but one.
void InitializeJobScheduler();
void DestroyJobScheduler();
/// Null before and after.
JobScheduler* GetJobScheduler();

} // namespace Vorna
