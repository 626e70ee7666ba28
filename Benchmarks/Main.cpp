/*
 * Runs the benchmarks from the command line, using one table that ties a name and a unit to a
 * measuring function. With a name, the process measures that workload itself; without one, it
 * starts itself again once for each row, passing the name, and gathers the output. The exit code
 * is 0 on success, 1 if a measurement failed and 2 for an unknown name.
 */
#include "Benchmarks/Workloads.h"
#include "Platform/System/HeapMemory.h"
#include "Tests/Support/Desktop/ChildProcess.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace Vorna {
namespace {

struct Workload {
    const char* name;
    const char* unit;
    Figure (*measure)();
};

// The name is both the argument that selects a row and the first word of its result, so it must be
// unique: the search stops at the first match. The unit is only printed, so each function must
// already return its figure in that unit.
constexpr Workload kWorkloads[] = {
    {"crowd", "ms/frame", MeasureCrowd},
    {"draw", "ms/frame", MeasureDrawing},
    {"draw-d3d", "ms/frame", MeasureDrawingThroughDirect3D},
    {"skin", "ns/vertex", MeasureSkinning},
    {"text-layout", "ms", MeasureTextLayout},
    {"scale", "ratio", MeasureScaling},
    {"scripts", "ms/frame", MeasureScripts},
    {"profiler", "ratio", MeasureProfiledScripts},
    {"gui", "ms/frame", MeasureGUI},
    {"gui-draw", "ms/frame", MeasureGUIDrawing},
    {"load", "ms", MeasureLoading},
    {"start", "ms", MeasureStarting},
    {"memory", "MB", MeasureMemory},
    {"first-frame", "s", MeasureFirstFrame},
    {"physics", "ms/step", MeasurePhysics},
    {"physics-asleep", "ms/step", MeasurePhysicsAsleep},
    {"raycast", "ns/ray", MeasureRaycasts},
    {"raycast-mesh", "ns/ray", MeasureMeshRaycasts},
    {"cook", "ms", MeasureCooking},
    {"controllers", "ms/frame", MeasureControllers},
    {"particles", "ms/frame", MeasureParticles},
    {"particles-sorted", "ms/frame", MeasureSortedParticles},
    {"particles-collide", "ms/frame", MeasureCollidingParticles},
    {"animate", "ms/frame", MeasureAnimation},
    {"animate-mix", "us/sample", MeasureAnimationMixing},
    {"audio", "us/frame", MeasureAudio},
    {"movie", "ms/frame", MeasureMovie},
    {"yuv", "ns/pixel", MeasureColorConversion},
    {"terrain", "ms/frame", MeasureTerrain},
    {"terrain-draw", "ms/frame", MeasureTerrainDrawing},
    {"terrain-edit", "ms/frame", MeasureTerrainEditing},
    {"forest", "ms/frame", MeasureForest},
    {"forest-draw", "ms/frame", MeasureForestDrawing},
    {"unpack", "ratio", MeasureUnpacking},
    {"download", "ratio", MeasureArchiveDownload},
    {"download-cache", "ratio", MeasureCachedArchiveDownload},
    {"fetch", "ms", MeasureFetching},
    {"net-state", "ms/frame", MeasureStateSending},
    {"net-receive", "ms/frame", MeasureStateReceiving},
    {"rpc", "us/RPC", MeasureRPCs},
    {"base-map", "ms", MeasureBaseMap},
    {"grass-patch", "us/patch", MeasureGrassPatch},
};

// Results go to standard output and failures to standard error, so the output holds nothing but
// figures. An empty figure is the only sign of failure; a figure of 0 counts as a success.
bool Run(const Workload& workload)
{
    const Figure figure = workload.measure();
    if (figure)
        std::printf("%s %.2f %s\n", workload.name, *figure, workload.unit);
    else
        std::fprintf(stderr, "The workload %s failed.\n", workload.name);
    std::fflush(stdout);
    return figure.has_value();
}

/// Each workload runs in a process of its own, made afresh from this program, so that none is measured in what another
/// left behind: the peak memory of a player begins with that of the process it was copied from.
int RunEachApart()
{
    int failures = 0;
    for (const Workload& workload : kWorkloads) {
        // This link leads to the running program, wherever it was started from. The added name
        // sends the child into `RunNamed`, so it starts no children of its own.
        ChildProcess measurement({"/proc/self/exe", workload.name});
        // A failed workload is counted but does not stop the rest; one failure is enough to make
        // the final exit code 1.
        failures += measurement.Wait() != 0;
        std::fputs(measurement.GetOutput().c_str(), stdout);
        // Shows each result as soon as its workload ends, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

int RunNamed(std::string_view name)
{
    const Workload* found = std::ranges::find(kWorkloads, name, &Workload::name);
    // Names must match exactly. A miss falls through to the list of valid names on standard error.
    if (found != std::end(kWorkloads))
        return Run(*found) ? 0 : 1;

    std::fputs("There is no such workload. There are:", stderr);
    for (const Workload& workload : kWorkloads)
        std::fprintf(stderr, " %s", workload.name);
    std::fputs("\n", stderr);
    return 2;
}

} // namespace
} // namespace Vorna

/// Prints `NAME VALUE UNIT` for the workload that is named, or for each.
int main(int argumentCount, char** arguments)
{
    // As the player does, since the workloads measure what it does.
    Vorna::KeepFreedHeapMemory();
    return argumentCount > 1 ? Vorna::RunNamed(arguments[1]) : Vorna::RunEachApart();
}
