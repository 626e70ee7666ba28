using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// A call that a clip makes at one of its times. An event that a callback receives may only be read, and only
/// during the call.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class AnimationEvent {
    internal IntPtr m_Ptr;
    internal int m_OwnsEvent;

    ~AnimationEvent() { Destroy(); }
}

} // namespace VornaEngine
