using System;

namespace VornaEngine {

/// Stores the fields that a class declares, public or not.
[AttributeUsage(AttributeTargets.Class)]
public sealed partial class SerializePrivateVariables : Attribute {}

} // namespace VornaEngine
