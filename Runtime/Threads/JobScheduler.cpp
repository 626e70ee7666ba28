/*
 * Runs small jobs on worker threads that share one queue, and lets a caller wait for a group of
 * them. SubmitJob counts a job in its group and queues it, a worker or a waiting thread runs it,
 * and Job::Run counts it off again. Without workers, SubmitJob runs the job itself before
 * returning.
 */
#include "Runtime/Threads/JobScheduler.h"

#include "Platform/System/SystemInfo.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

std::unique_ptr<JobScheduler> gScheduler;

} // namespace

void JobScheduler::Job::Run() const
{
    const int32_t value = function(userData);
    if (result)
        *result = value;
    // The count falls last, so the result is written before the group is counted as finished.
    if (group)
        --group->unfinishedJobs;
}

JobScheduler::JobScheduler(int32_t workerCount, int32_t groupCount)
    : m_Groups(groupCount), m_Workers(std::max(workerCount, 0))
{
    for (Thread& worker : m_Workers) {
        if (worker.Run([this] { RunWorker(); }))
            ++m_WorkerCount;
    }
}

JobScheduler::~JobScheduler()
{
    // Each worker stops at the first empty job it takes, so one is queued per started thread. Jobs
    // queued earlier come out first and still run.
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Queue.Push(Job{}, Blocking::No);
    for (Thread& worker : m_Workers)
        worker.WaitForExit();
}

JobGroupID JobScheduler::AllocateJobGroup()
{
    const auto group = std::ranges::find_if(m_Groups, &JobGroup::isFree);
    if (group == m_Groups.end()) {
        LogError("JobScheduler: too many job groups");
        return kInvalidJobGroup;
    }
    group->isFree = false;
    return static_cast<JobGroupID>(group - m_Groups.begin());
}

bool JobScheduler::SubmitJob(JobGroupID group, JobFunction function, void* userData, int32_t* result)
{
    // Without workers the group only matters to the wait.
    const bool isQueued = m_WorkerCount > 0;
    JobGroup* const jobGroup = isQueued ? FindGroup(group) : nullptr;
    // A record without a function is what stops a worker.
    if ((isQueued && !jobGroup) || !function)
        return false;

    Job job{function, userData, result, jobGroup};
    if (!isQueued) {
        job.Run();
        return true;
    }

    // Counted before the push, since a worker may finish the job before Push returns.
    ++job.group->unfinishedJobs;
    if (m_Queue.Push(job, Blocking::No))
        return true;
    --job.group->unfinishedJobs;
    return false;
}

void JobScheduler::WaitForGroup(JobGroupID group)
{
    JobGroup* const awaited = FindGroup(group);
    if (!awaited)
        return;
    // The waiting thread helps out, with jobs of any group, then yields until the workers finish
    // theirs.
    for (Job job; m_Queue.TryPop(job);)
        job.Run();
    while (awaited->unfinishedJobs > 0)
        std::this_thread::yield();
    // The slot can now be handed out again, so the caller's ID is spent.
    awaited->isFree = true;
}

void JobScheduler::ReserveJobs(size_t count)
{
    // Without the room, submitting grows the ring as before.
    if (m_WorkerCount > 0)
        m_Queue.Reserve(count);
}

JobScheduler::JobGroup* JobScheduler::FindGroup(JobGroupID group)
{
    if (group >= 0 && group < std::ssize(m_Groups))
        return &m_Groups[group];
    LogError("Invalid job group ID");
    return nullptr;
}

void JobScheduler::RunWorker()
{
    for (Job job; m_Queue.Pop(job, Blocking::Yes) && job.function;)
        job.Run();
}

void InitializeJobScheduler()
{
    constexpr int32_t kGroupCount = 4;
    // One processor is left for the calling thread; with a single processor there are no workers
    // and jobs run inline.
    gScheduler = std::make_unique<JobScheduler>(GetProcessorCount() - 1, kGroupCount);
}

void DestroyJobScheduler()
{
    gScheduler.reset();
}

JobScheduler* GetJobScheduler()
{
    return gScheduler.get();
}

} // namespace Vorna
