using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Loads one asset of a bundle in the background.
[StructLayout(LayoutKind.Sequential)]
public sealed class AssetBundleRequest : AsyncOperation {
    // The engine writes these three.
    AssetBundle m_AssetBundle;
    string m_Path;
    Type m_Type;

    AssetBundleRequest() {}

    /// Before the request is done, this loads it at once. A request without a name is for the main asset.
    public Object asset => string.IsNullOrEmpty(m_Path) ? m_AssetBundle.mainAsset : m_AssetBundle.Load(m_Path, m_Type);
}

} // namespace VornaEngine
