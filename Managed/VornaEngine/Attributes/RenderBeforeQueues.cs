using System;

namespace VornaEngine {

/// Has OnRenderObject called before each of these render queues.
[AttributeUsage(AttributeTargets.Method)]
public sealed partial class RenderBeforeQueues : Attribute {
    // The engine reads it as the first field.
    readonly int[] m_Queues;

    public RenderBeforeQueues(params int[] queues) { m_Queues = queues; }
}

} // namespace VornaEngine
