namespace VornaEngine {

/// Yielded to wait until the frame has been drawn.
public sealed partial class WaitForEndOfFrame {}

} // namespace VornaEngine
