namespace VornaEngine {

/// A texture that can be drawn into.
public partial class RenderTexture : Texture {}

} // namespace VornaEngine
