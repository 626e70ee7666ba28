namespace VornaEngine {

/// The base of every kind of texture.
public partial class Texture : Object {}

} // namespace VornaEngine
