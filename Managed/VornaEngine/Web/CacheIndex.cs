namespace VornaEngine {

/// One named cache of downloaded archives.
public partial struct CacheIndex {
    public string name;
    public int bytesUsed;
    /// When the cache expires, in seconds since 1970.
    public int expires;
}

} // namespace VornaEngine
