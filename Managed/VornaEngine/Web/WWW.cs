using System;
using System.Collections;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// A download from an address, which a coroutine may yield until it is done. Dispose stops it and lets its data go at
/// once; otherwise the collector does.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class WWW : IDisposable {
    internal IntPtr m_Ptr;

    public WWW(string url) { InitWWW(url, null, null); }
    /// A POST of the bytes.
    public WWW(string url, byte[] postData) { InitWWW(url, postData, null); }
    /// A POST of the bytes with headers of the names and values in the table.
    public WWW(string url, byte[] postData, Hashtable headers) { InitWWW(url, postData, FlattenHeaders(headers)); }

    /// An asset bundle kept in the content cache: loaded from there when its entry has this version, else downloaded
    /// into the cache first. Only its assetBundle may be read.
    public WWW(string url, int version) { InitCachedWWW(url, version); }

    ~WWW() { Cleanup(); }

    public void Dispose() { DestroyWWW(true); }

    static string[] FlattenHeaders(Hashtable headers)
    {
        if (headers == null)
            return null;
        var pairs = new string[headers.Count * 2];
        int i = 0;
        foreach (DictionaryEntry entry in headers) {
            pairs[i++] = entry.Key.ToString();
            pairs[i++] = entry.Value.ToString();
        }
        return pairs;
    }
}

} // namespace VornaEngine
