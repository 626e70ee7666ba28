using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Shares a native record with its other owners.
[StructLayout(LayoutKind.Sequential)]
public partial class RefCounted {
    internal IntPtr m_Ptr;

    ~RefCounted() { Internal_ReleaseRefCounted(); }
}

} // namespace VornaEngine
