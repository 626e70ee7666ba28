using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// A running coroutine. Another one may yield it, to wait for its end.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class Coroutine {
    internal IntPtr m_Ptr;

    Coroutine() {}
    ~Coroutine() { ReleaseCoroutine(); }
}

} // namespace VornaEngine
