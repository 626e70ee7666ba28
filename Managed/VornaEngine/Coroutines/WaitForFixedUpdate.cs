namespace VornaEngine {

/// Yielded to wait until after the next fixed step.
public sealed partial class WaitForFixedUpdate {}

} // namespace VornaEngine
