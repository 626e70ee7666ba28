namespace VornaEngine {

/// The base of scripts that live without a game object.
public partial class ScriptableObject : Object {}

} // namespace VornaEngine
