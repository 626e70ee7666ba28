using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Work that the engine does in the background. A coroutine may yield it.
[StructLayout(LayoutKind.Sequential)]
public partial class AsyncOperation {
    internal IntPtr m_Ptr;

    ~AsyncOperation() { InternalDestroy(); }
}

} // namespace VornaEngine
