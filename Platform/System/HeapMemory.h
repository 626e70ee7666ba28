#pragma once

namespace Vorna {

/// Tells the C library to keep up to 32 MB of freed memory for later allocations, rather than hand it back to the
/// kernel as soon as it is free. A frame that frees and makes again the megabytes of a mesh or of the software
/// driver's buffers would otherwise have every page of them faulted in anew. Called once, first thing at start-up.
void KeepFreedHeapMemory();

} // namespace Vorna
