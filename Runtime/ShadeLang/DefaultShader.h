#pragma once

// The two shaders that are written into the engine: the state that all others inherit, and the stand-in for one that
// cannot be used. They need the device. Main thread only.

namespace Vorna::ShadeLang {

class IntShader;

/// Starts the library and parses both, unless that has been done. It comes before any other parse.
void InitializeBuiltinShaders();
void ReleaseBuiltinShaders();

/// Lit grey from the front and dark red from behind.
IntShader& GetDefaultParsedShader();

} // namespace Vorna::ShadeLang
