using System;

namespace VornaEngine {

/// Adds components of these types to the game object along with the script, and keeps them from being removed.
[AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
public sealed partial class RequireComponent : Attribute {
    internal readonly Type[] m_Types;

    public RequireComponent(params Type[] types) { m_Types = types ?? Type.EmptyTypes; }
}

} // namespace VornaEngine
