/*
 * Holds the script heap in use as a plain, unowned pointer.
 */
#include "Runtime/Persistence/ScriptHeap.h"

namespace Vorna {
namespace {

ScriptHeap* gHeap = nullptr;

} // namespace

void SetScriptHeap(ScriptHeap* heap)
{
    gHeap = heap;
}

ScriptHeap* GetScriptHeap()
{
    return gHeap;
}

} // namespace Vorna
