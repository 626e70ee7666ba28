using System;

namespace VornaEngine {

/// What a log entry is.
public enum LogType { Error, Assert, Warning, Log, Exception }

} // namespace VornaEngine
