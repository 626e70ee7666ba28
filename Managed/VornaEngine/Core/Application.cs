namespace VornaEngine {

/// The running game.
public static partial class Application {
    public delegate void LogCallback(string message, string stackTrace, LogType type);

    /// The index of a level that is given by name.
    const int kNoLevel = -1;

    static LogCallback s_LogCallback;

    /// It hears every entry of the log from now on. Null ends that.
    public static void RegisterLogCallback(LogCallback handler)
    {
        s_LogCallback = handler;
        SetLogCallbackDefined(handler != null);
    }

    // Like their forms with an index, these take effect early in the next frame.
    public static void LoadLevel(string name) => LoadLevelName(name, false);
    public static void LoadLevelAdditive(string name) => LoadLevelName(name, true);

    // These give null for a level that the game lacks, which is logged.
    public static AsyncOperation LoadLevelAsync(string name) => LoadLevelAsync(name, kNoLevel, false, false);
    public static AsyncOperation LoadLevelAsync(int index) => LoadLevelAsync(null, index, false, false);
    public static AsyncOperation LoadLevelAdditiveAsync(string name) => LoadLevelAsync(name, kNoLevel, true, false);
    public static AsyncOperation LoadLevelAdditiveAsync(int index) => LoadLevelAsync(null, index, true, false);

    /// Called by the engine, on the thread that logs.
    static void CallLogCallback(string message, string stackTrace, LogType type)
    {
        s_LogCallback?.Invoke(message, stackTrace, type);
    }
}

} // namespace VornaEngine
