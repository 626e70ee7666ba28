using System;

namespace VornaEngine {

/// What the engine throws when a script misuses it.
[Serializable]
public partial class VornaException : SystemException {
    public VornaException() {}
    public VornaException(string message) : base(message) {}
    public VornaException(string message, Exception innerException) : base(message, innerException) {}
}

} // namespace VornaEngine
