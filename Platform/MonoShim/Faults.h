#pragma once

// The runtime takes over the signals of faults, to turn those of managed code into exceptions. It passes the others to
// the handler that it found, which is the shim's; that tells the engine, and passes them on to the crash handler.

namespace Vorna {

void CatchFaultsBeforeRuntime();
void CatchFaultsAfterRuntime();

} // namespace Vorna
