using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// An ICMP echo to a dotted IPv4 address. It runs in the background, one ping at a time; poll isDone. An unanswered
/// ping never becomes done and keeps its time at -1.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class Ping {
    internal IntPtr m_Ptr;

    ~Ping() { DestroyPing(); }
}

} // namespace VornaEngine
