namespace VornaEngine {

/// The look of a lens flare: the images of one texture, placed along the line through the centre of the view.
public sealed class Flare : Object {}

} // namespace VornaEngine
