using System;

namespace VornaEngine {

/// Stores a field that is not public.
[AttributeUsage(AttributeTargets.Field)]
public sealed partial class SerializeField : Attribute {}

} // namespace VornaEngine
