using System;

namespace VornaEngine {

/// Marks a script method that other peers may call through NetworkView.RPC.
[AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
public sealed class RPC : Attribute {
}

} // namespace VornaEngine
