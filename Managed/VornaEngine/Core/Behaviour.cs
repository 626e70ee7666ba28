namespace VornaEngine {

/// A component that can be enabled and disabled.
public partial class Behaviour : Component {}

} // namespace VornaEngine
