using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// A smooth curve through keys.
[StructLayout(LayoutKind.Sequential)]
public partial class AnimationCurve {
    internal IntPtr m_Ptr;

    public AnimationCurve() => Init(null);
    /// The keys may be in any order.
    public AnimationCurve(params Keyframe[] keys) => Init(keys);
    ~AnimationCurve() { Cleanup(); }

    /// Copies, by ascending time.
    public Keyframe[] keys { get => GetKeys(); set => SetKeys(value); }
    public Keyframe this[int index] => GetKey_Internal(index);
}

} // namespace VornaEngine
