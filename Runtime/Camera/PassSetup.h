#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/ShadeLang/Tags.h"

// The steps by which render loops and scripts get ready to draw with a pass.

namespace Vorna {

class BaseRenderer;
class Material;
class Shader;
class Transform;

/// Multiplies the device's world matrix, and turns the winding round for a mirrored object.
void SetupObjectMatrix(const Matrix4x4f& matrix, TransformType type);
/// Without the transform's scale, which a component bakes into its own geometry.
void SetupObjectMatrixForTransform(const Transform& transform);
/// Tells the shaders where an object is, and where the camera is in its space.
void SetupObjectSpace(const Matrix4x4f& objectToWorld, const Matrix4x4f& worldToObject, const Vector3f& cameraPosition);
/// The same for a matrix that only turns and moves, whose inverse is its transpose. The matrix must not lie in the
/// global sheet.
void SetupRigidObjectSpace(const Matrix4x4f& objectToWorld, const Vector3f& cameraPosition);
/// Tells the shaders where the renderer is, and where the camera is in its space. Gives the matrix into that space.
Matrix4x4f SetupObjectSpaceCamera(const Vector3f& cameraPosition, const BaseRenderer& renderer);

/// What the quality level offers to passes that require an option.
ShadeLang::PassOptions GetRenderOptionsMask();
/// For a pass of the first subshader. False when there is no such pass.
bool CheckShouldRenderPass(int32_t passIndex, const Material& material);

/// A colour the material holds, or white where it holds none.
ColorRGBA GetColorOrWhite(Material& material, FastPropertyName name);
/// Passes that leave it open neither blend nor are offset, and write depth.
void SetupOpaqueOverrides();
/// The first pass of an object is opaque, and has the ambient light and the fog's colour. The others add to it.
void SetupPassAmbientState(bool firstPass, const ColorRGBA& materialColor);
void SetupPassAmbient(int32_t passIndex, Material& material);

struct ChosenShader {
    Shader* shader = nullptr; ///< Null when the material is not to be drawn.
    int32_t subShaderIndex = 0;
};

/// Without a replacement, the material's shader and its active subshader. See `ShaderReplacement`.
ChosenShader ChooseReplacementShader(Shader& materialShader, Shader* replacement, std::string_view tag);

void SetShadowKeywordsOff();
/// `soft` when the light asks for soft shadows and the quality level allows them.
void SetShadowKeywords(LightType lightType, bool screenSpace, bool soft);

} // namespace Vorna
