#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <string_view>

namespace Vorna {

/// The texture property that a texture stage samples.
struct TextureBinding {
    FastPropertyName textureName;
    FastPropertyName matrixName; ///< When valid, the property that holds the stage's texture matrix.
};

/// For an error that belongs to no line of a text.
inline constexpr int32_t kNoLine = -1;

/// All that the device needs of the shader library, which derives from this and installs itself. The class as it
/// stands answers as a library with no properties would. Main thread only.
class ShaderContext {
public:
    virtual ~ShaderContext() = default;

    /// The value for the shader whose pass is being applied; zero or identity when nothing has the name.
    virtual float LookupFloat(FastPropertyName name);
    virtual Vector4f LookupVector(FastPropertyName name);
    virtual const Matrix4x4f& LookupMatrix(FastPropertyName name);

    /// Binds the property's texture to the unit, with its transform and mip bias, and leaves that unit selected.
    virtual void ApplyTexture(int32_t unit, const TextureBinding& binding);
    /// Whether the hardware can sample the property the way that the shader declares it.
    virtual bool IsTextureBindingUsable(const TextureBinding& binding);

    /// An error in a shader, which fails the parse under way.
    virtual void ReportError(std::string_view message, int32_t line);
};

ShaderContext& GetShaderContext();
/// The context is borrowed; null goes back to the one without properties.
void SetShaderContext(ShaderContext* context);

} // namespace Vorna
