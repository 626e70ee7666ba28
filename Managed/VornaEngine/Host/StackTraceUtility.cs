using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VornaEngine {

/// Writes stack traces for the log, a line for each frame:
///
///     Enemy.Hit (Int32, String) (at Scripts/Enemy.cs:12)
///
/// The engine reads the file and line back from the "(at ...)", which only frames with symbols have.
static class StackTraceUtility {
    static string s_ProjectFolder = "";

    /// Files below it are named by relative paths.
    static void SetProjectFolder(string folder) { s_ProjectFolder = folder; }

    static string ExtractStackTrace()
    {
        var text = new StringBuilder();
        AppendFrames(text, new StackTrace(true));
        return text.ToString();
    }

    static void ExtractStringFromExceptionInternal(Exception exception, out string message, out string stackTrace)
    {
        // What a method threw says more than that reflection called it.
        while (exception is TargetInvocationException && exception.InnerException != null)
            exception = exception.InnerException;
        message = Describe(exception);

        var text = new StringBuilder();
        AppendFrames(text, new StackTrace(exception, true));
        for (Exception cause = exception.InnerException; cause != null; cause = cause.InnerException) {
            text.Append("Caused by ").Append(Describe(cause)).Append('\n');
            AppendFrames(text, new StackTrace(cause, true));
        }
        stackTrace = text.ToString();
    }

    static string Describe(Exception exception)
    {
        string name = exception.GetType().Name;
        return string.IsNullOrEmpty(exception.Message) ? name : name + ": " + exception.Message;
    }

    static void AppendFrames(StringBuilder text, StackTrace trace)
    {
        for (int i = 0; i < trace.FrameCount; ++i) {
            StackFrame frame = trace.GetFrame(i);
            MethodBase method = frame.GetMethod();
            if (method == null || method.DeclaringType == typeof(StackTraceUtility))
                continue;
            AppendMethod(text, method);
            AppendPlace(text, frame);
            text.Append('\n');
        }
    }

    static void AppendMethod(StringBuilder text, MethodBase method)
    {
        if (method.DeclaringType != null)
            text.Append(method.DeclaringType.ToString()).Append('.');
        text.Append(method.Name).Append(" (");
        ParameterInfo[] parameters = method.GetParameters();
        for (int i = 0; i < parameters.Length; ++i)
            text.Append(i == 0 ? "" : ", ").Append(parameters[i].ParameterType.Name);
        text.Append(')');
    }

    static void AppendPlace(StringBuilder text, StackFrame frame)
    {
        string file = frame.GetFileName();
        if (file == null || frame.GetFileLineNumber() <= 0)
            return;
        if (file.StartsWith(s_ProjectFolder, StringComparison.Ordinal))
            file = file.Substring(s_ProjectFolder.Length);
        text.Append(" (at ").Append(file).Append(':').Append(frame.GetFileLineNumber()).Append(')');
    }
}

} // namespace VornaEngine
