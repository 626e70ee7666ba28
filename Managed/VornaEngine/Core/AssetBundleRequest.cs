using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Loads one asset of a bundle in the background.
[StructLayout(LayoutKind.Sequential)]
public partial class AssetBundleRequest : AsyncOperation {
    Object m_AssetBundle;
    string m_Path;
    Type m_Type;
}

} // namespace VornaEngine
