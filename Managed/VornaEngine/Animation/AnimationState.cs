using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// How one clip plays in one animation: its time, speed, weight, layer and blend mode. The animation owns it; once
/// the animation or the clip goes, every member raises the null-reference exception.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class AnimationState {
    internal IntPtr m_Ptr;

    internal AnimationState() {}
}

} // namespace VornaEngine
