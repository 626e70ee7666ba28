/*
 * Works out, in profiler timer ticks, what reading the timer, opening and closing a sample, an
 * empty call and a pair of method hooks cost. CalculateOverhead puts a scratch sample in the
 * current one's place, runs the passes, then frees the scratch tree and puts the old sample back.
 * In each pass MeasureSamples has to run before MeasureHooks, which subtracts the timer figures it
 * leaves in the shared ProfilerOverhead.
 */
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr ProfilerSampleInfo kOverheadCalculation{"OverheadCalculation", ProfilerGroup::Overhead};
constexpr int kPassCount = 4;

/// The ticks that one run of the action takes, less a cost that timing it adds.
uint64_t MeasureCost(uint64_t timingCost, auto action)
{
    constexpr int kRepetitions = 100;
    const uint64_t start = GetProfilerTime();
    for (int i = 0; i < kRepetitions; ++i)
        action();
    const uint64_t elapsed = GetProfilerTimeSince(start);
    // With 1050 ticks elapsed and a timing cost of 50, the result is 10. A cost above the elapsed
    // time gives 0 instead of wrapping round.
    return (elapsed - std::min(elapsed, timingCost)) / kRepetitions;
}

/// The least of the passes is the one that the system disturbed least.
void KeepLeast(uint64_t& kept, uint64_t measured, bool isFirstPass)
{
    // The first pass must overwrite, since the figures start at zero and a minimum would stay
    // there.
    kept = isFirstPass ? measured : std::min(kept, measured);
}

void MeasureSamples(ProfilerOverhead& overhead, bool isFirstPass)
{
    const uint64_t timer = overhead.timerOverhead = GetProfilerTimeSince(GetProfilerTime());
    const auto samplePair = [] { const ScopedProfilerSample sample(kOverheadCalculation); };
    KeepLeast(overhead.timerReadOverhead, MeasureCost(timer, GetProfilerTime), isFirstPass);
    KeepLeast(overhead.samplePairOverhead, MeasureCost(timer, samplePair), isFirstPass);
}

void MeasureHooks(ProfilerOverhead& overhead, const ProfilerProbe& probe, bool isFirstPass)
{
    // Volatile, so that the call is really made.
    void (*volatile const emptyFunction)() = [] {};
    const auto emptyCall = [&] { emptyFunction(); };
    const auto hookedCall = [&] {
        probe.enterHook(probe.method);
        probe.leaveHook(probe.method);
        emptyFunction();
    };
    const auto methodSample = [&] {
        probe.enterHook(probe.method);
        ProfilerEndSample();
    };

    hookedCall(); // The first call makes the method's name.
    const uint64_t timer = overhead.timerOverhead;
    KeepLeast(overhead.emptyCallOverhead, MeasureCost(timer, emptyCall), isFirstPass);
    KeepLeast(overhead.hookOverhead, MeasureCost(timer + overhead.timerReadOverhead, hookedCall), isFirstPass);
    KeepLeast(overhead.methodSampleOverhead, MeasureCost(timer, methodSample), isFirstPass);
}

} // namespace

void Profiler::CalculateOverhead(const ProfilerProbe* probe)
{
    // Cleared before the test, so an inactive profiler leaves zeros and not the figures of an
    // earlier run.
    m_Overhead = {};
    ProfilerSample* const scratchRoot = IsActive() ? NewSample(kOverheadCalculation) : nullptr;
    if (!scratchRoot)
        return;

    ProfilerSample* const current = std::exchange(m_Current, scratchRoot);
    for (int pass = 0; pass < kPassCount; ++pass) {
        MeasureSamples(m_Overhead, pass == 0);
        if (probe)
            MeasureHooks(m_Overhead, *probe, pass == 0);
    }
    m_Stores->FreeSampleTree(scratchRoot);
    m_Current = current;
}

} // namespace Vorna
