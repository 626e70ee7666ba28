using System.Runtime.InteropServices;

namespace VornaEngine {

/// Yielded to wait for a span of game time.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class WaitForSeconds {
    readonly float m_Seconds;

    public WaitForSeconds(float seconds) { m_Seconds = seconds; }
}

} // namespace VornaEngine
