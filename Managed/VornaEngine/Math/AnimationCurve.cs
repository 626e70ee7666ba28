using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// A smooth curve through keys.
[StructLayout(LayoutKind.Sequential)]
public partial class AnimationCurve {
    internal IntPtr m_Ptr;
}

} // namespace VornaEngine
