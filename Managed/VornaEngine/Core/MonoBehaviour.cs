namespace VornaEngine {

/// The base of every script that is attached to a game object.
public partial class MonoBehaviour : Behaviour {}

} // namespace VornaEngine
