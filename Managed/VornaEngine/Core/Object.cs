using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// The base of every class that stands for an object of the engine. The engine writes the two fields.
[StructLayout(LayoutKind.Sequential)]
public partial class Object {
    int m_InstanceID;
    IntPtr m_CachedPtr;
}

} // namespace VornaEngine
