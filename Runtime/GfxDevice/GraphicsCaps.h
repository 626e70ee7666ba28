#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Image/TextureFormat.h"

#include <array>
#include <string>

namespace Vorna {

/// The steps of `GraphicsCaps::shaderLevel`, lowest first, each with all that those below it have. Scripts read them.
inline constexpr int32_t kShaderLevelOneTextureUnit = 5;
inline constexpr int32_t kShaderLevelMultiTexture = 6;
inline constexpr int32_t kShaderLevelCubeMapsAndDot3 = 7;
/// Vertex programs, four texture units, 3D and projected textures.
inline constexpr int32_t kShaderLevelVertexPrograms = 10;
inline constexpr int32_t kShaderLevelFragmentPrograms2 = 20;
inline constexpr int32_t kShaderLevelFragmentPrograms3 = 30;

/// What the hardware and its driver can do. The factory of a back end fills it before it constructs the device;
/// everyone else only reads it.
struct GraphicsCaps {
    /// For `rgbaDecodeBias`, on hardware that no vendor rule knows better.
    static constexpr float kDefaultRgbaDecodeBias = -0.5f / 255.0f;
    /// What the vendor rules of both back ends set instead; ATI's by the generation of the hardware, oldest first.
    static constexpr float kNvidiaRgbaDecodeBias = -0.48f / 255.0f;
    static constexpr float kAtiRgbaDecodeBiasBeforePixelShader3 = -0.61f / 255.0f;
    static constexpr float kAtiRgbaDecodeBiasPixelShader3 = -0.66f / 255.0f;
    static constexpr float kAtiRgbaDecodeBiasLatest = -0.49f / 255.0f;
    static constexpr size_t kPlainTextureFormatCount = 13;

    /// False for every format on a device without render textures, and for a number that is no format.
    bool SupportsRenderTextureFormat(RenderTextureFormat format) const;
    /// Prints the name of the API, then version, renderer and vendor.
    void PrintIdentity(const char* apiName) const;
    void PrintVideoMemory() const;

    std::string rendererString;
    std::string vendorString;
    std::string versionString;     ///< As the API reports it.
    std::string fullVersionString; ///< As users are shown it.
    std::string driverString;
    int32_t shaderLevel = 0; ///< One of the kShaderLevel steps.
    float videoMemoryMB = 0.0f;

    int32_t maxLights = 0; ///< At most kMaxVertexLights.
    int32_t maxAnisoLevel = 0;
    int32_t maxTexImageUnits = 0; ///< Those that fragment programs see.
    int32_t maxTexCoords = 0;
    int32_t maxTexUnits = 0; ///< Fixed-function units, 1 to kMaxTextureUnits.
    int32_t maxTextureSize = 0;
    int32_t maxCubeMapSize = 0;       ///< At most maxTextureSize.
    int32_t maxRenderTextureSize = 0; ///< At most maxTextureSize.

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasVertexPrograms = false;
    bool hasFragmentPrograms = false;
    bool hasAdvancedCombining = false; ///< Fragment programs of any class, or more than two texture units.
    bool hasMultiSample = false;
    bool hasBlendColor = false;
    bool hasBlendSquare = false; ///< Source colour as the source factor, destination colour as the destination's.
    bool hasBorderColor = false;
    bool hasClampToEdge = false;
    bool hasS3TC = false;
    bool hasProjectedTextures = false;
    bool hasAutoMipMapGeneration = false;
    bool hasMultiTexture = false;
    std::array<bool, kRenderTextureFormatCount> supportsRenderTextureFormat{};
    bool hasCubeMaps = false;
    bool has3DTextures = false;
    bool hasNonPowerOfTwoTextures = false;
    bool hasRenderToTexture = false;
    bool hasRenderToRectTexture = false; ///< Render textures whose sides are no powers of two.
    bool hasRenderToCubemap = false;
    bool needsToSwizzleVertexColors = false; ///< Vertex colours are read with red and blue exchanged.

    // OpenGL.
    int32_t vpMaxAttribs = 0;
    int32_t vpMaxInstructions = 0;
    int32_t fpMaxInstructions = 0;
    int32_t fpMaxTexInstructions = 0;
    int32_t fpMaxAluInstructions = 0;
    int32_t fpMaxTemporaries = 0;
    bool hasGLSL = false;
    bool hasATIFragmentShader = false;
    bool hasTexEnvCombine3 = false;
    bool hasTexEnvCombine4 = false;
    bool hasTexEnvDot3 = false;
    bool hasSeparateSpecular = false;
    bool hasPixelFormatChoice = false;
    bool hasSwapControl = false;
    bool hasVBO = false;
    bool hasCompiledVertexArray = false;
    bool hasPackedPixels = false;
    bool hasRescaleNormal = false;
    bool hasFragmentProgramShadow = false;
    bool hasFramebufferObject = false;
    bool hasFramebufferBlit = false;
    bool hasPbufferRenderTexture = false;
    bool hasRectPbufferRenderTexture = false;
    bool noFullscreenToggle = false;
    bool stripPrecisionHint = false;
    bool useProgramEnvForLocal = false;
    bool fboTryAlternateFormatFirst = false;

    // Direct3D 9. The API's own record of capabilities stays with that back end.
    TextureFormat fallbackTextureFormat{}; ///< Stands in for the formats that the hardware lacks.
    bool hasPixelShader1x = false;
    std::array<bool, kPlainTextureFormatCount> supportsTextureFormat{};
    bool hasA8Texture = false;
    bool hasL8Texture = false;
    bool hasA8L8Texture = false;
    bool hasL16Texture = false;
    bool useVertexShaderPipeline = false; ///< Generated shaders stand in for fixed-function vertex processing.
    bool limitedTextureTransforms = false;

    // Ways around the faults of particular drivers.
    float passOffsetFactor = 0.0f; ///< With the units, the global polygon offset of additive passes.
    float passOffsetUnits = 0.0f;
    float rgbaDecodeBias = 0.0f;
    bool lightWorkaround = false;
    bool clearColorWorkaround = false;
    bool noFullscreen = false;
    bool twoUnitTnLWorkaround = false;
    bool shadowWorkaround = false;
    bool noRenderToCubemap = false;
    bool cameraWorkaround = false;
    bool noFullscreenAntiAliasing = false;
    bool brokenGL = false;
};

/// All zero until a device is created.
GraphicsCaps& GetGraphicsCaps();

} // namespace Vorna
