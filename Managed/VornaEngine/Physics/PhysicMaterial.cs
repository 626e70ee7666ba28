namespace VornaEngine {

/// How a surface rubs and bounces.
public sealed partial class PhysicMaterial : Object {
    public PhysicMaterial() : this("") {}
}

} // namespace VornaEngine
