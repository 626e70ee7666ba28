/*
 * Fills the capabilities of the OpenGL device from what the current context's driver reports, then
 * ranks them as one shader level. The driver's strings are read first and its version corrected,
 * because feature flags are decided from both. The order of the Fill functions matters: texture
 * limits depend on the feature flags, and shading limits on the flags and the number of texture
 * units. The workarounds run after them, and the shader level is worked out last, so that it
 * reflects what the workarounds leave.
 */
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"

#include "Platform/Desktop/GLContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/DriverWorkarounds.h"
#include "Runtime/GfxDevice/opengl/GLCalls.h"
#include "Runtime/GfxDevice/opengl/GLDriver.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <vector>

namespace Vorna {

namespace {

constexpr int32_t kMaxVertexAttributes = 16;
// Higher than any version a driver reports, so a feature that keeps this default depends on its
// extensions alone.
constexpr int32_t kNever = std::numeric_limits<int32_t>::max();

/// A capability that comes with any one of some extensions, or with a version of OpenGL.
struct Feature {
    // A pointer to the member, so that one loop can set a different flag for each row of the
    // table.
    bool GraphicsCaps::* flag;
    std::array<std::string_view, 3> extensions;
    // Ten times the major version plus the minor one: 14 stands for OpenGL 1.4.
    int32_t sinceVersion = kNever;
};

constexpr Feature kFeatures[] = {
    {&GraphicsCaps::hasBlendSquare, {"GL_NV_blend_square"}},
    {&GraphicsCaps::hasBlendColor, {"GL_EXT_blend_color", "GL_ARB_imaging"}},
    {&GraphicsCaps::hasVertexPrograms, {"GL_ARB_vertex_program"}},
    {&GraphicsCaps::hasFragmentPrograms, {"GL_ARB_fragment_program"}},
    {&GraphicsCaps::hasATIFragmentShader, {"GL_ATI_text_fragment_shader"}},
    {&GraphicsCaps::hasCubeMaps, {"GL_ARB_texture_cube_map"}},
    {&GraphicsCaps::hasTexEnvCombine3, {"GL_ATI_texture_env_combine3"}},
    {&GraphicsCaps::hasTexEnvCombine4, {"GL_NV_texture_env_combine4"}},
    {&GraphicsCaps::hasTexEnvDot3, {"GL_ARB_texture_env_dot3"}},
    {&GraphicsCaps::hasMultiTexture, {"GL_ARB_multitexture"}},
    {&GraphicsCaps::hasFragmentProgramShadow, {"GL_ARB_fragment_program_shadow"}},
    {&GraphicsCaps::hasAnisoFilter, {"GL_EXT_texture_filter_anisotropic"}},
    {&GraphicsCaps::hasMipLevelBias, {"GL_EXT_texture_lod_bias"}, 14},
    {&GraphicsCaps::hasVBO, {"GL_ARB_vertex_buffer_object"}},
    {&GraphicsCaps::hasCompiledVertexArray, {"GL_EXT_compiled_vertex_array"}},
    {&GraphicsCaps::has3DTextures, {"GL_EXT_texture3D"}, 12},
    {&GraphicsCaps::hasNonPowerOfTwoTextures,
     {"GL_ARB_texture_rectangle", "GL_NV_texture_rectangle", "GL_EXT_texture_rectangle"}},
    {&GraphicsCaps::hasClampToEdge, {"GL_SGIS_texture_edge_clamp"}, 12},
    {&GraphicsCaps::hasRescaleNormal, {"GL_EXT_rescale_normal"}, 12},
    {&GraphicsCaps::hasSeparateSpecular, {}, 12},
    {&GraphicsCaps::hasPackedPixels, {}, 12},
    {&GraphicsCaps::hasFramebufferObject, {"GL_EXT_framebuffer_object"}},
    {&GraphicsCaps::hasFramebufferBlit, {"GL_EXT_framebuffer_blit"}},
    {&GraphicsCaps::hasAutoMipMapGeneration, {"GL_SGIS_generate_mipmap"}, 14},
};

// Needs a current context, since glGetString has nothing to report without one.
GLDriver QueryDriver()
{
    GLDriver driver{.vendor = GetGLString(GL_VENDOR),
                    .renderer = GetGLString(GL_RENDERER),
                    .versionString = GetGLString(GL_VERSION),
                    .extensions = GetGLString(GL_EXTENSIONS)};
    driver.version = ParseGLVersion(driver.versionString);
    return driver;
}

int32_t GetProgramLimit(GLenum target, GLenum limit)
{
    GLint value = 0;
    glGetProgramivARB(target, limit, &value);
    return value;
}

// The extension's name is not enough: the driver must also list all three formats that textures
// are uploaded in. A driver that lists DXT1 and DXT5 but not DXT3 counts as having no S3TC
// support.
bool HasS3TCFormats(const GLDriver& driver)
{
    constexpr GLint kNeeded[] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                                 GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
    if (!driver.HasGLExtension("GL_EXT_texture_compression_s3tc"))
        return false;
    // The count is asked for first because glGetIntegerv writes that many values, and the vector
    // must have room for them.
    std::vector<GLint> offered(GetGLInteger(GL_NUM_COMPRESSED_TEXTURE_FORMATS));
    glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, offered.data());
    return std::ranges::all_of(kNeeded, [&](GLint format) { return std::ranges::count(offered, format) > 0; });
}

void FillIdentity(const GLDriver& driver, GraphicsCaps& caps)
{
    constexpr size_t kMaxVersionLength = 200;
    caps.versionString = driver.versionString;
    caps.rendererString = driver.renderer;
    caps.vendorString = driver.vendor;
    // A version of 21 with the string "2.1.0" gives "OpenGL 2.1 [2.1.0]". The result is cut to 200
    // characters, however long the driver's own string is.
    caps.fullVersionString =
        FormatString("OpenGL %d.%d [%s]", driver.version / 10, driver.version % 10, driver.versionString.c_str())
            .substr(0, kMaxVersionLength);
    caps.driverString = "n/a";
    caps.videoMemoryMB = static_cast<float>(GLContext::QueryVideoMemoryMB());

    caps.PrintIdentity("OpenGL");
    caps.PrintVideoMemory();
    PrintToConsole("    Extensions: %s\n", driver.extensions.c_str());
}

void FillFeatures(const GLDriver& driver, GraphicsCaps& caps)
{
    const auto has = [&driver](std::string_view extension) { return driver.HasGLExtension(extension); };
    // Either condition is enough. With version 14, mip level bias is on even if its extension is
    // not listed; with version 13, it takes the extension.
    for (const Feature& feature : kFeatures)
        caps.*feature.flag = driver.version >= feature.sinceVersion || std::ranges::any_of(feature.extensions, has);

    // GLSL needs all three extensions together, which the table cannot express, as any one
    // extension in a row satisfies it.
    caps.hasGLSL = has("GL_ARB_shader_objects") && has("GL_ARB_vertex_shader") && has("GL_ARB_fragment_shader");
    caps.hasS3TC = HasS3TCFormats(driver);
    caps.hasProjectedTextures = true;
    caps.hasBorderColor = true;
}

// Reads the flags that FillFeatures sets, so it must run after it. A limit whose feature is
// missing gets a fixed value instead of a query, because OpenGL raises an error for a name it
// doesn't know.
void FillTextureLimits(GraphicsCaps& caps)
{
    caps.maxTextureSize = GetGLInteger(GL_MAX_TEXTURE_SIZE);
    // Cube maps are held to the size of ordinary textures even if the driver claims more: 4096 for
    // cube maps and 2048 for textures gives 2048.
    caps.maxCubeMapSize =
        caps.hasCubeMaps ? std::min(GetGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE), caps.maxTextureSize) : 0;
    caps.maxRenderTextureSize = caps.maxTextureSize;
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;

    const int32_t units = caps.hasMultiTexture ? GetGLInteger(GL_MAX_TEXTURE_UNITS) : 1;
    const int32_t imageUnits = caps.hasMultiTexture ? GetGLInteger(GL_MAX_TEXTURE_IMAGE_UNITS) : 1;
    // At least one unit is assumed, and no more than the engine has room for. The two limits below
    // use the count before this clamp, so they can be larger than maxTexUnits.
    caps.maxTexUnits = std::clamp(units, 1, kMaxTextureUnits);
    // An answer of zero means that the driver gave no separate count of image units; the number of
    // fixed-function units then stands in for it.
    caps.maxTexImageUnits = imageUnits != 0 ? imageUnits : units;
    caps.maxTexCoords = caps.hasMultiTexture && caps.hasFragmentPrograms ? GetGLInteger(GL_MAX_TEXTURE_COORDS) : units;
}

void FillShadingLimits(GraphicsCaps& caps)
{
    caps.maxLights = std::clamp(GetGLInteger(GL_MAX_LIGHTS), 0, kMaxVertexLights);
    // Three texture units are enough without any kind of fragment program. This reads maxTexUnits,
    // so FillTextureLimits must have run.
    caps.hasAdvancedCombining = caps.hasFragmentPrograms || caps.hasATIFragmentShader || caps.maxTexUnits >= 3;
    if (caps.hasVertexPrograms) {
        constexpr GLenum kTarget = GL_VERTEX_PROGRAM_ARB;
        // The native limits tell what the hardware itself can run. A driver may accept longer
        // programs and emulate them, which would be far too slow to count as support.
        caps.vpMaxInstructions = GetProgramLimit(kTarget, GL_MAX_PROGRAM_NATIVE_INSTRUCTIONS_ARB);
        // Capped at 16 attributes, even if the driver offers more.
        caps.vpMaxAttribs = std::min(GetProgramLimit(kTarget, GL_MAX_PROGRAM_ATTRIBS_ARB), kMaxVertexAttributes);
    }
    // Without fragment programs these limits keep the values that the reset in FillGraphicsCapsGL
    // gave them; FragmentProgramsReach tests the flag before it reads them.
    if (caps.hasFragmentPrograms) {
        constexpr GLenum kTarget = GL_FRAGMENT_PROGRAM_ARB;
        caps.fpMaxInstructions = GetProgramLimit(kTarget, GL_MAX_PROGRAM_NATIVE_INSTRUCTIONS_ARB);
        caps.fpMaxTemporaries = GetProgramLimit(kTarget, GL_MAX_PROGRAM_NATIVE_TEMPORARIES_ARB);
        caps.fpMaxAluInstructions = GetProgramLimit(kTarget, GL_MAX_PROGRAM_NATIVE_ALU_INSTRUCTIONS_ARB);
        caps.fpMaxTexInstructions = GetProgramLimit(kTarget, GL_MAX_PROGRAM_NATIVE_TEX_INSTRUCTIONS_ARB);
    }
}

void FillWindowSystemFeatures(const GLDriver& driver, GraphicsCaps& caps)
{
    const GLWindowSystem system = GLContext::QueryWindowSystem();
    PrintToConsole("    GLX extensions: %s\n", system.extensions.empty() ? "none!" : system.extensions.c_str());
    caps.hasPixelFormatChoice = system.hasPixelFormatChoice;
    caps.hasSwapControl = system.hasSwapControl;
    // Both sides must agree: the window system to create a multisampled window, and OpenGL to draw
    // into it.
    caps.hasMultiSample = system.hasMultiSample && driver.HasGLExtension("GL_ARB_multisample");
    // A multisampled window is obtained by choosing a pixel format, so lack of that choice
    // overrides the answer above.
    if (!system.hasPixelFormatChoice) {
        PrintToConsole("GL: disabling multisample because pixel format choice is not fully supported\n");
        caps.hasMultiSample = false;
    }
}

/// Every render texture is a framebuffer object.
void FillRenderTextureFeatures(const GLDriver& driver, GraphicsCaps& caps)
{
    // Leaves the render texture flags as the reset in FillGraphicsCapsGL set them.
    if (!caps.hasFramebufferObject)
        return;
    caps.hasRenderToTexture = true;
    caps.hasRenderToRectTexture = caps.hasNonPowerOfTwoTextures;
    caps.hasRenderToCubemap = caps.hasCubeMaps;

    // Indexed by the value of RenderTextureFormat; formats not named here keep their reset value.
    auto& supports = caps.supportsRenderTextureFormat;
    supports[ToUnderlying(RenderTextureFormat::ARGB32)] = true;
    supports[ToUnderlying(RenderTextureFormat::Depth)] = driver.HasGLExtension("GL_ARB_depth_texture");
    // One extension provides the storage in the texture, the other the half-float type that the
    // pixels are described with. RenderTextureGL uses both when it creates such a texture.
    supports[ToUnderlying(RenderTextureFormat::ARGBHalf)] =
        driver.HasGLExtension("GL_ARB_texture_float") && driver.HasGLExtension("GL_ARB_half_float_pixel");
}

/// The least that fragment programs must allow for a shader level.
struct FragmentProgramLimits {
    // Compared with the limit on all native instructions, so it covers the two kinds below taken
    // together.
    int32_t instructions;
    int32_t textureInstructions;
    int32_t aluInstructions;
    int32_t temporaries;
};

// The total is the sum of the two kinds: 32 texture and 64 arithmetic instructions make 96. The
// next level follows the same rule, with 512 and 512 making 1024.
constexpr FragmentProgramLimits kFragmentPrograms2Limits{
    .instructions = 96, .textureInstructions = 32, .aluInstructions = 64, .temporaries = 16};
constexpr FragmentProgramLimits kFragmentPrograms3Limits{
    .instructions = 1024, .textureInstructions = 512, .aluInstructions = 512, .temporaries = 32};

// All four limits must be met. A driver with 1024 instructions, 512 of each kind, but only 31
// temporaries misses the higher level by one temporary and still reaches the lower one.
bool FragmentProgramsReach(const GraphicsCaps& caps, const FragmentProgramLimits& limits)
{
    return caps.hasFragmentPrograms && caps.fpMaxInstructions >= limits.instructions &&
           caps.fpMaxTexInstructions >= limits.textureInstructions &&
           caps.fpMaxAluInstructions >= limits.aluInstructions && caps.fpMaxTemporaries >= limits.temporaries;
}

} // namespace

void FillGraphicsCapsGL(GraphicsCaps& caps)
{
    GLDriver driver = QueryDriver();
    // Must come before FillFeatures, which compares the version with the table, and FillIdentity,
    // which prints it.
    CorrectReportedVersion(driver);

    // Clears what an earlier call left, since several Fill functions set a field only when its
    // feature is present.
    caps = {};
    FillIdentity(driver, caps);
    FillFeatures(driver, caps);
    FillTextureLimits(caps);
    FillShadingLimits(caps);
    FillWindowSystemFeatures(driver, caps);
    FillRenderTextureFeatures(driver, caps);

    // Runs once all flags and limits are filled in, so that nothing after it puts back what a
    // workaround has changed. The test below follows it for the same reason: the attribute count
    // must be 0 if vertex programs are off by now.
    ApplyDriverWorkarounds(driver, caps);
    if (!caps.hasVertexPrograms)
        caps.vpMaxAttribs = 0;
    caps.shaderLevel = CalculateShaderLevelGL(caps);
}

// Climbs from the lowest level and stops at the first requirement that fails, so each level
// implies those before it. Four units, cube maps, dot3, vertex programs and 3D textures without
// fragment programs give kShaderLevelVertexPrograms. With two units the same driver stops at
// kShaderLevelCubeMapsAndDot3.
int32_t CalculateShaderLevelGL(const GraphicsCaps& caps)
{
    if (!caps.hasMultiTexture || caps.maxTexUnits <= 1)
        return kShaderLevelOneTextureUnit;
    if (!caps.hasCubeMaps || !caps.hasTexEnvDot3)
        return kShaderLevelMultiTexture;
    if (!caps.hasVertexPrograms || caps.maxTexUnits < 4 || !caps.has3DTextures || !caps.hasProjectedTextures)
        return kShaderLevelCubeMapsAndDot3;
    if (!FragmentProgramsReach(caps, kFragmentPrograms2Limits))
        return kShaderLevelVertexPrograms;
    // The lower limits are known to be met here, so only the higher ones are left to decide
    // between the last two levels.
    return FragmentProgramsReach(caps, kFragmentPrograms3Limits) ? kShaderLevelFragmentPrograms3
                                                                 : kShaderLevelFragmentPrograms2;
}

} // namespace Vorna
