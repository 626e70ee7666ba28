namespace VornaEngine {

/// The running game.
public static partial class Application {
    public delegate void LogCallback(string message, string stackTrace, LogType type);

    static LogCallback s_LogCallback;

    /// Called by the engine, on the thread that logs.
    static void CallLogCallback(string message, string stackTrace, LogType type)
    {
        s_LogCallback?.Invoke(message, stackTrace, type);
    }
}

} // namespace VornaEngine
