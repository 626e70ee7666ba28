#pragma once

namespace Vorna {

/// If a screenshot is queued, reads back what has been drawn and has another thread write it as a PNG file. Files are
/// written one at a time, in order; one that cannot be written is dropped silently.
void CaptureScreenshot();

void WaitForPendingScreenshot();

} // namespace Vorna
