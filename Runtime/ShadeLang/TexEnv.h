#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/List.h"

namespace Vorna {
class GfxDevice;
}

namespace Vorna::ShadeLang {

class TextureSource;

/// A texture property as shader text declares it.
struct TexEnvDesc {
    Matrix4x4f matrix;
    FastPropertyName matrixName;
    FastPropertyName defaultTextureName;
    TextureDimension declaredDimension = TextureDimension::Any;
    TextureDimension dimension = TextureDimension::Any;
    TexGenMode texGen = TexGenMode::None;
    bool hasMatrix = false;
    bool usesLightmap = false;
};

/// The value of a texture property: the texture, and how its coordinates are generated and transformed. Each unit of
/// the device remembers the environment and version that it last got, so binding it again unchanged is nearly free.
/// Main thread only.
class TexEnv {
public:
    TexEnv() = default;
    explicit TexEnv(const TexEnvDesc& desc);
    /// The copy has an id of its own, and hears of the texture's changes as the source does.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;

    /// Null goes back to the global texture of the default name.
    void SetTexture(TextureSource* texture);
    /// Shows a device texture that is no texture object. The instance id and the dimension stay.
    void SetTextureAndScale(TextureID texture, Vector2f uvScale);
    void SetUVScale(Vector2f uvScale) { Change().uvScale = uvScale; }
    void SetMipBias(float bias) { Change().mipBias = bias; }
    void SetTexGen(TexGenMode mode) { Change().texGen = mode; }
    /// Makes the current lightmap replace the texture, and its tiling apply on top of the environment's.
    void SetUsesLightmap(bool usesLightmap) { Change().usesLightmap = usesLightmap; }

    // Each of these rebuilds the matrix: scale and rotate about the pivot, then offset.
    void SetScale(Vector2f scale);
    void SetOffset(Vector2f offset);
    void SetPivot(Vector2f pivot);
    void SetRotation(float degrees);
    /// 0 and 1 are the scale, 2 and 3 the offset.
    void SetScaleOffsetComponent(int32_t index, float value);

    void SetMatrix(const Matrix4x4f& matrix);
    /// From now on the matrix is that property's value at the time of each bind.
    void SetMatrixName(FastPropertyName name);
    /// No transform at all.
    void ResetMatrix();

    /// Binds the texture and leaves the unit selected. Program parameters that wait for the tiling and offset of the
    /// property `name` get them.
    void ApplyTexture(int32_t unit, FastPropertyName name);

    /// 0 without a texture object.
    int32_t GetTextureInstanceID() const { return m_State.instanceID; }
    TextureID GetTextureID() const { return m_State.texture; }
    TextureDimension GetDimension() const { return m_State.dimension; }
    TextureDimension GetDeclaredDimension() const { return m_State.declaredDimension; }
    FastPropertyName GetDefaultTextureName() const { return m_State.defaultTextureName; }
    TexGenMode GetTexGen() const { return m_State.texGen; }
    bool UsesLightmap() const { return m_State.usesLightmap; }
    Vector2f GetUVScale() const { return m_State.uvScale; }
    float GetMipBias() const { return m_State.mipBias; }
    Vector2f GetScale() const { return m_State.scale; }
    Vector2f GetOffset() const { return m_State.offset; }
    const Matrix4x4f& GetMatrix() const { return m_State.matrix; }
    /// True while the matrix is known to be the identity.
    bool IsIdentity() const { return m_State.isIdentity; }

private:
    struct State {
        int32_t instanceID = 0;
        TextureID texture = TextureID::None;
        TextureDimension dimension = TextureDimension::None;
        TextureDimension declaredDimension = TextureDimension::Any;
        FastPropertyName defaultTextureName;
        FastPropertyName matrixName;
        TexGenMode texGen = TexGenMode::None;
        bool isIdentity = true;
        bool usesLightmap = false;
        Vector2f uvScale{1.0f, 1.0f};
        float mipBias = 0.0f;
        Vector2f scale{1.0f, 1.0f};
        Vector2f offset;
        Vector2f pivot;
        float rotation = 0.0f;
        Matrix4x4f matrix;
    };

    static int32_t NewUniqueID();

    /// The way to every change, so that none can leave a unit's cache valid.
    State& Change()
    {
        ++m_Version;
        return m_State;
    }

    void RebuildMatrix();
    void UseDefaultTexture();
    void SendToUnit(GfxDevice& device, int32_t unit, FastPropertyName name);

    int32_t m_UniqueID = NewUniqueID();
    uint32_t m_Version = 0;
    Vector4f m_PublishedScaleOffset;
    State m_State;
    mutable ListNode<TexEnv> m_UserNode{this};
};

/// The lightmap of the object that is being drawn.
struct CurrentLightmap {
    static constexpr Vector4f kWholeTexture{1.0f, 1.0f, 0.0f, 0.0f};

    Vector4f scaleOffset = kWholeTexture;
    TextureID texture = TextureID::None;
};

void SetCurrentLightmap(const Vector4f& scaleOffset, TextureID texture);
void ClearCurrentLightmap();
const CurrentLightmap& GetCurrentLightmap();

} // namespace Vorna::ShadeLang
