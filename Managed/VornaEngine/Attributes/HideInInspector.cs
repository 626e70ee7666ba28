using System;

namespace VornaEngine {

/// Keeps a stored field out of sight in tools.
[AttributeUsage(AttributeTargets.Field)]
public sealed partial class HideInInspector : Attribute {}

} // namespace VornaEngine
