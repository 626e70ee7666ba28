namespace VornaEngine {

/// How a material is drawn. A global property serves every material that lacks it; a static one is set in all the
/// materials of one shader.
public sealed partial class Shader : Object {
    Shader() {}
}

} // namespace VornaEngine
