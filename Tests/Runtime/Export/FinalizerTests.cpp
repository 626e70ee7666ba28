/*
 * Checks that collecting script handles does not delete their native records at once, but leaves
 * them until ReleaseFinalizedRecords is called. A script binds 100 records to handles and drops
 * them, and a counter in the destructor shows when they go.
 */
#include "Runtime/Export/Frame/Marshal.h"
#include "Runtime/Export/RefCountedRecord.h"
#include "Runtime/Mono/FinalizerQueue.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <atomic>

namespace Vorna {
namespace {

// Atomic because a destructor run by the finalizer thread, the very thing tested for, would write
// it from there.
std::atomic<int> gDeletedCount = 0;

struct CountedRecord : RefCountedRecord {
    // The handle holds the first reference, so releasing it deletes the record.
    CountedRecord() { scriptReferenceCount = 1; }
    ~CountedRecord() override { ++gDeletedCount; }
};

using Finalizers = ScriptFixture;

TEST_F(Finalizers, LeaveTheirRecordsToTheMainThread)
{
    AddInternalCall("Probe::Bind", +[](MonoObject* handle) { GetHandlePointer(handle) = new CountedRecord; });
    LoadScripts(R"(class Probe : RefCounted {
        static int finalized;
        ~Probe() { ++finalized; }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void Bind();

        static string Drop()
        {
            for (int i = 0; i < 100; ++i)
                new Probe().Bind();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return finalized.ToString();
        } })");

    // A stale pointer on the stack may keep a few.
    const int finalizedCount = std::stoi(CallForText("Probe", "Drop"));
    // With nothing finalized, the zero below would prove nothing.
    ASSERT_GT(finalizedCount, 0);
    EXPECT_EQ(gDeletedCount, 0);
    ReleaseFinalizedRecords();
    EXPECT_GE(gDeletedCount, finalizedCount);
}

} // namespace
} // namespace Vorna
