namespace VornaEngine {

/// Six square pictures whose side is a power of two. Changed pixels are drawn only after Apply.
public sealed partial class Cubemap : Texture {}

} // namespace VornaEngine
