#pragma once

#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::ShaderSources {

enum class Lighting {
    None,
    PerVertex,
    ShadedPerVertex, ///< The angle to a pixel light is taken at the vertices; its falloff, cookie and shadow are not.
    PerPixel,
};
enum class Relief { None, Bumps, Parallax };
/// A second texture over the main one.
enum class Layer { None, Detail, Decal };
enum class Opacity { Opaque, Cutout, Transparent };
/// What a surface gives off whatever the lights do.
enum class Glow { None, SelfIllumination, Reflection, Lightmap };

/// The traits of a lit shader. The alpha of the main texture is its opacity, and the strength of its highlights and
/// reflections.
struct Surface {
    Lighting lighting = Lighting::PerPixel;
    bool isShiny = false;
    Relief relief = Relief::None;
    Layer layer = Layer::None;
    Opacity opacity = Opacity::Opaque;
    Glow glow = Glow::None;
};

/// One pixel light on the surface, in a variant for each kind of light and shadow.
std::vector<Emitter::Variant> ShadeWithPixelLight(const Surface& surface);
Emitter::Shading ShadeReflection(const Surface& surface);

} // namespace Vorna::ShaderSources
