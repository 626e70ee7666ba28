#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/List.h"

namespace Vorna::ShadeLang {

class TexEnv;

struct TextureSourceInfo {
    int32_t instanceID = 0; ///< Also the name under which the device knows the texture.
    TextureDimension dimension = TextureDimension::None;
    Vector2f uvScale{1.0f, 1.0f}; ///< The part of the device texture that the image covers.
    float mipBias = 0.0f;
    Vector4f texelSize; ///< Of one texel in x and y, then the device texture's width and height.
};

/// What the shader library knows of a texture, which derives from this. It keeps the list of the environments that
/// show it; when it is destroyed they leave the list and keep their ids.
class TextureSource {
public:
    virtual TextureSourceInfo DescribeForShaders() const = 0;

    const List<TexEnv>& GetTexEnvUsers() const { return m_Users; }

protected:
    TextureSource() = default;
    ~TextureSource() = default;

    /// Tell every environment that shows the texture.
    void PublishUVScale(Vector2f uvScale);
    void PublishMipBias(float bias);

private:
    friend class TexEnv;

    List<TexEnv> m_Users;
};

/// Gives the texture that stands in for a property of the declared dimension that has none.
using DefaultTextureLookup = TextureID (*)(TextureDimension dimension);
void SetDefaultTextureLookup(DefaultTextureLookup lookup);
/// None while there is no lookup.
TextureID GetDefaultTextureID(TextureDimension dimension);

} // namespace Vorna::ShadeLang
