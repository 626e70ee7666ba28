#include "Runtime/Persistence/ScriptHeap.h"

namespace Vorna {
namespace {

ScriptHeap* g_Heap = nullptr;

} // namespace

void SetScriptHeap(ScriptHeap* heap)
{
    g_Heap = heap;
}

ScriptHeap* GetScriptHeap()
{
    return g_Heap;
}

} // namespace Vorna
