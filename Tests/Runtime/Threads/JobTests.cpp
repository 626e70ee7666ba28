/*
 * Exercises a queue that is a ring of records, and a scheduler that runs submitted jobs in groups.
 * The queue tests push rising numbers, so that a lost, repeated or misplaced record shows in what
 * is popped. The scheduler tests allocate a group, submit jobs with a place for each result, and
 * read the results after WaitForGroup, which also gives the group back.
 */
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>
#include <latch>
#include <new>
#include <numeric>

namespace Vorna {
namespace {

// The argument and the result may share an address, as the number is read before the scheduler
// stores what is returned.
int32_t Square(void* number)
{
    const int32_t value = *static_cast<int32_t*>(number);
    return value * value;
}

TEST(JobQueue, KeepsItsOrderWhenAWrappedRingGrows)
{
    JobQueue<int> queue;
    int pushed = 0;
    int popped = 0;
    // The rounds leave 5, 45 and then 0 records waiting. Pops between the pushes move the start of
    // the ring, so a later growth meets records that wrap around its end and has to put them in
    // order.
    for (const auto& [pushes, pops] : {std::pair{20, 15}, {100, 60}, {200, 245}}) {
        for (int i = 0; i < pushes; ++i)
            ASSERT_TRUE(queue.Push(pushed++, Blocking::No));
        EXPECT_EQ(queue.GetSize(), static_cast<size_t>(pushed - popped));
        for (int i = 0, record = 0; i < pops; ++i) {
            ASSERT_TRUE(queue.TryPop(record));
            ASSERT_EQ(record, popped++);
        }
    }
    // All 320 records have been taken by now, so an empty queue must refuse rather than wait.
    EXPECT_FALSE(queue.TryPop(popped));
}

TEST(JobQueue, RefusesMoreThanAFixedCapacity)
{
    JobQueue<int> queue(1);
    EXPECT_TRUE(queue.Push(1, Blocking::No));
    // The first record is still waiting, and without blocking a full queue refuses the second at
    // once.
    EXPECT_FALSE(queue.Push(2, Blocking::No));
}

/// A record that counts the rings made for it, which are all that a queue takes from the heap.
struct CountedRecord {
    int value = 0;

    static void* operator new[](size_t size)
    {
        ++rings;
        return ::operator new[](size);
    }
    // Both forms of new count, so the test does not depend on which one the queue uses.
    static void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
    {
        ++rings;
        return ::operator new[](size, tag);
    }
    static void operator delete[](void* memory) noexcept { ::operator delete[](memory); }

    static inline int rings = 0;
};

TEST(JobQueue, TakesNoMemoryForWhatItHasMadeRoomFor)
{
    // Records already waiting count against the room, as when the consumers are behind.
    constexpr int kWaiting = 30, kMore = 40;
    for (const bool isReserved : {false, true}) {
        JobQueue<CountedRecord> queue;
        for (int i = 0; i < kWaiting; ++i)
            ASSERT_TRUE(queue.Push({i}, Blocking::No));
        // Room is asked for on top of the 30 waiting records, so 70 must fit in all.
        if (isReserved)
            ASSERT_TRUE(queue.Reserve(kMore));
        // Counting starts after Reserve, whose own ring is allowed.
        const int before = CountedRecord::rings;
        for (int i = kWaiting; i < kWaiting + kMore; ++i)
            ASSERT_TRUE(queue.Push({i}, Blocking::No));
        // Without Reserve the same pushes must make a ring. That run shows that the counter
        // notices one, so the reserved run proves something.
        EXPECT_EQ(CountedRecord::rings > before, !isReserved);
        CountedRecord record;
        for (int i = 0; i < kWaiting + kMore; ++i) {
            ASSERT_TRUE(queue.TryPop(record));
            ASSERT_EQ(record.value, i);
        }
    }

    JobQueue<int> fixed(4);
    // A fixed queue can promise its whole capacity, but it does not grow for a larger request.
    EXPECT_TRUE(fixed.Reserve(4));
    EXPECT_FALSE(fixed.Reserve(5));
}

TEST(JobQueue, DeliversEveryRecordOnceAmongManyThreads)
{
    constexpr int kPairs = 3;
    constexpr int kRecordsEach = 500;
    // A capacity of 2 is far below the 1500 records, so producers and consumers keep having to
    // wait for each other.
    for (const size_t capacity : {0, 2}) {
        JobQueue<int> queue(capacity);
        std::vector<int> deliveries(kPairs * kRecordsEach);
        std::vector<std::jthread> threads;
        for (int pair = 0; pair < kPairs; ++pair) {
            threads.emplace_back([&, pair] {
                // Each producer has a range of its own, such as 500 to 999 for pair 1, so a record
                // serves as its index in deliveries.
                for (int i = 0; i < kRecordsEach; ++i)
                    queue.Push(pair * kRecordsEach + i, Blocking::Yes);
            });
            threads.emplace_back([&] {
                // A consumer takes as many records as a producer pushes, so the totals match and
                // no thread is left waiting. The counts need no lock as long as a record reaches a
                // single consumer.
                for (int i = 0, record = 0; i < kRecordsEach && queue.Pop(record, Blocking::Yes); ++i)
                    ++deliveries[record];
            });
        }
        // Destroying the threads joins them, which must happen before the counts are read.
        threads.clear();
        EXPECT_THAT(deliveries, testing::Each(1));
    }
}

TEST(JobScheduler, RunsJobsOnAllWorkersAndTheWaiterAtOnce)
{
    constexpr int kWorkers = 3;
    const LogCapture log;
    {
        // The second argument is the number of groups.
        JobScheduler scheduler(kWorkers, 1);
        // No job ends before all have begun.
        std::latch meeting(kWorkers + 1);
        const auto meet = [](void* latch) {
            static_cast<std::latch*>(latch)->arrive_and_wait();
            return GetCurrentThreadID();
        };
        std::array<ThreadID, kWorkers + 1> threads{};
        const JobGroupID group = scheduler.AllocateJobGroup();
        for (ThreadID& thread : threads)
            scheduler.SubmitJob(group, meet, &meeting, &thread);
        // Three workers cannot fill a latch for four. The wait ends only if the waiting thread
        // runs a job itself, so a scheduler that merely sleeps here would hang.
        scheduler.WaitForGroup(group);
        EXPECT_EQ(std::set(threads.begin(), threads.end()).size(), threads.size());
        EXPECT_THAT(threads, testing::Contains(GetCurrentThreadID()));
    }
    // The scheduler is gone by now, so messages from its shutdown would be seen too.
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

TEST(JobScheduler, HasEveryResultAfterTheWait)
{
    // With no workers the jobs have to run on the thread that submits and waits.
    for (const int32_t workers : {0, 3}) {
        JobScheduler scheduler(workers, 1);
        // There is a single group, so a later frame gets one only because the wait before it gave
        // it back.
        for (int frame = 0; frame < 5; ++frame) {
            std::vector<int32_t> numbers(200);
            std::iota(numbers.begin(), numbers.end(), 0);
            const JobGroupID group = scheduler.AllocateJobGroup();
            // The numbers must not move until the wait is over, as jobs hold pointers into the
            // vector.
            for (int32_t& number : numbers)
                ASSERT_TRUE(scheduler.SubmitJob(group, Square, &number, &number));
            scheduler.WaitForGroup(group);
            for (int32_t i = 0; i < std::ssize(numbers); ++i)
                ASSERT_EQ(numbers[i], i * i);
        }
    }
}

TEST(JobScheduler, RunsOutOfGroups)
{
    const LogCapture log;
    JobScheduler scheduler(1, 2);
    EXPECT_EQ(scheduler.AllocateJobGroup(), 0);
    EXPECT_EQ(scheduler.AllocateJobGroup(), 1);
    EXPECT_EQ(scheduler.AllocateJobGroup(), kInvalidJobGroup);

    int32_t number = 3;
    // The group is checked whether or not there is a function, and a refused job is not run, so
    // number stays 3.
    EXPECT_FALSE(scheduler.SubmitJob(kInvalidJobGroup, Square, &number, &number));
    EXPECT_FALSE(scheduler.SubmitJob(kInvalidJobGroup, nullptr, &number, &number));
    // Groups are 0 and 1, so waiting for 2 logs the third invalid ID. Waiting for 1, which has no
    // jobs, returns and frees it for the next allocation.
    scheduler.WaitForGroup(2);
    scheduler.WaitForGroup(1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(scheduler.AllocateJobGroup(), 1);
    EXPECT_THAT(log.GetMessages(), testing::ElementsAre("JobScheduler: too many job groups", "Invalid job group ID",
                                                        "Invalid job group ID", "Invalid job group ID"));
}

} // namespace
} // namespace Vorna
