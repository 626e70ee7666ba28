#pragma once

#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace Vorna {

/// How many runs of at most `runLength` items cover `count` items.
constexpr size_t CountRuns(size_t count, size_t runLength)
{
    return (count + runLength - 1) / runLength;
}

namespace Detail {

template <class Work> struct ParallelRuns {
    Work* work;
    size_t count;
    size_t runLength;
    size_t runCount;
    std::atomic<size_t> nextRun = 0;

    /// Takes runs until none is left.
    static int32_t Take(void* self)
    {
        auto& runs = *static_cast<ParallelRuns*>(self);
        for (size_t run; (run = runs.nextRun.fetch_add(1, std::memory_order_relaxed)) < runs.runCount;) {
            const size_t begin = run * runs.runLength;
            (*runs.work)(begin, std::min(begin + runs.runLength, runs.count), run);
        }
        return 0;
    }
};

} // namespace Detail

/// Calls `work(begin, end, run)` for each run of at most `runLength` items of [0, count), the runs numbered from 0 in
/// their order, on the scheduler's workers and the calling thread together, and returns once every run is done. Which
/// thread takes which run is left to chance, so a run writes only what is its own (its items, or a list that it alone
/// fills, kept by its number) and the caller merges the runs' lists in the order of their numbers. The work must not
/// run scripts or reach engine state that other runs write.
///
/// Without a scheduler or its workers, or for a single run, the runs go in order on this thread. Main thread only;
/// submits at most one job a worker and allocates nothing.
template <class Work>
void ForEachRunInParallel(size_t count, size_t runLength, Work&& work, JobScheduler* scheduler = GetJobScheduler())
{
    const size_t runCount = CountRuns(count, runLength);
    Detail::ParallelRuns<std::remove_reference_t<Work>> runs{&work, count, runLength, runCount};
    const int32_t workerCount = scheduler && runCount > 1 ? scheduler->GetWorkerCount() : 0;
    const JobGroupID group = workerCount > 0 ? scheduler->AllocateJobGroup() : kInvalidJobGroup;
    if (group != kInvalidJobGroup) {
        const size_t helperCount = std::min(static_cast<size_t>(workerCount), runCount - 1);
        scheduler->ReserveJobs(helperCount);
        for (size_t i = 0; i < helperCount && scheduler->SubmitJob(group, &decltype(runs)::Take, &runs); ++i) {
        }
    }
    decltype(runs)::Take(&runs);
    if (group != kInvalidJobGroup)
        scheduler->WaitForGroup(group);
}

} // namespace Vorna
