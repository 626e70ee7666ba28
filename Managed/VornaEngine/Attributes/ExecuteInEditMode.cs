using System;

namespace VornaEngine {

/// Marks a script that tools run while the game is not playing.
[AttributeUsage(AttributeTargets.Class)]
public sealed partial class ExecuteInEditMode : Attribute {}

} // namespace VornaEngine
