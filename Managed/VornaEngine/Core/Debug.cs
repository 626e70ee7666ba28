namespace VornaEngine {

/// Writes to the player's log, with the file and line of the caller. The context is the object that a message is about.
public static partial class Debug {
    enum Level { Log, Warning, Error }

    public static void Log(object message, Object context = null) => Write(Level.Log, message, context);
    public static void LogWarning(object message, Object context = null) => Write(Level.Warning, message, context);
    public static void LogError(object message, Object context = null) => Write(Level.Error, message, context);

    static void Write(Level level, object message, Object context) =>
        Internal_Log((int)level, message?.ToString() ?? "Null", context);
}

} // namespace VornaEngine
