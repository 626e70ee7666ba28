using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// The control ids of one GUI script, which the engine keeps: they live as long as the script.
[StructLayout(LayoutKind.Sequential)]
internal sealed partial class IDList {
    internal IntPtr m_Ptr;
}

} // namespace VornaEngine
