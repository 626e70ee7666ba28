/*
 * Adjusts what the engine believes about the OpenGL driver wherever a known driver misbehaves. The
 * rules sit in one table, each with a test, a log message and a change to the capabilities, and
 * ApplyDriverWorkarounds walks it once from top to bottom. A test sees the capabilities as earlier
 * rules left them, so the order of the table is part of its meaning. CorrectReportedVersion works
 * on the driver's version instead, which several tests read. One environment variable turns off
 * both.
 */
#include "Runtime/GfxDevice/opengl/DriverWorkarounds.h"

#include "Platform/System/Environment.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GLDriver.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <cstdio>

namespace Vorna {

namespace {

/// A driver, with its capabilities as the rules so far have left them.
struct Suspect {
    const GLDriver& driver;
    // Refers to the same object that the rules change, which is how a test sees the effect of the
    // rules before it.
    const GraphicsCaps& caps;
};

struct Workaround {
    // Plain function pointers keep the table constexpr, so a lambda used here must not capture
    // anything.
    bool (*applies)(Suspect);
    const char* message;
    void (*apply)(GraphicsCaps&);
};

bool IsIntel(Suspect s)
{
    return s.driver.VendorHas("Intel");
}

bool IsIntelBuildBefore(Suspect s, int64_t build)
{
    int unused, a, b, c, d;
    // Reads strings such as "1.4.0 - Build 4.14.10.3691". The first three numbers are parsed just
    // to get past them.
    const int count = std::sscanf(s.driver.versionString.c_str(), "%i.%i.%i - Build %i.%i.%i.%i", &unused, &unused,
                                  &unused, &a, &b, &c, &d);
    // The count is tested before a to d are read, since a failed scan leaves them unset. The build
    // is packed into one number with two digits each for b and c and four for d: 4.14.10.3691
    // becomes 414103691, the same as the literal 4'14'10'3691 in the table.
    return IsIntel(s) && count == 7 && ((int64_t{a} * 100 + b) * 100 + c) * 10000 + d < build;
}

bool IsNvidia(Suspect s)
{
    return s.driver.VendorHas("NVIDIA");
}

/// The generations that emulate vertex programs and 3D textures in software.
bool IsEarlyNvidia(Suspect s)
{
    return IsNvidia(s) && s.driver.version <= 15 && !s.driver.HasGLExtension("GL_NV_texture_shader");
}

bool IsNvidiaDriverBefore(Suspect s, DisplayDriver::Version version)
{
    const std::optional<DisplayDriver>& display = s.driver.displayDriver;
    return IsNvidia(s) && display && display->name != "vga" && display->version < version;
}

bool IsAti(Suspect s)
{
    return s.driver.VendorHas("ATI Technologies");
}

bool IsRadeon(Suspect s)
{
    // Wider than IsAti in the vendor, which need only contain "ATI ", but narrower in that the
    // renderer must also name one of these families.
    const GLDriver& driver = s.driver;
    return driver.VendorHas("ATI ") && (driver.RendererHas("Radeon") || driver.RendererHas("RADEON") ||
                                        driver.RendererHas("FIREGL") || driver.RendererHas("FireGL"));
}

bool IsRadeonBuildUpTo(Suspect s, int32_t lastBuild)
{
    int unused, build;
    const int count = std::sscanf(s.driver.versionString.c_str(), "%i.%i.%i", &unused, &unused, &build);
    // The build is the third number of the version string, 5284 in "2.0.5284", and lastBuild
    // itself is included. A string with fewer numbers never matches, and neither does a driver
    // above OpenGL 2.0.
    return IsRadeon(s) && count == 3 && s.driver.version <= 20 && build <= lastBuild;
}

bool IsRadeonDriverBefore(Suspect s, DisplayDriver::Version version)
{
    const std::optional<DisplayDriver>& display = s.driver.displayDriver;
    return IsRadeon(s) && display && display->name == "ati2dvag" && display->version < version;
}

// The flags are template arguments, not parameters, so each use is a function of its own that fits
// Workaround::apply.
template <bool GraphicsCaps::*... kFlags> void SwitchOff(GraphicsCaps& caps)
{
    ((caps.*kFlags = false), ...);
}

/// Some rules leave the rectangle flag alone: without render textures it means nothing.
void SwitchOffRenderTexturesButTheRectangleFlag(GraphicsCaps& caps)
{
    caps.hasRenderToTexture = caps.hasRenderToCubemap = false;
    // An empty value marks every format as unsupported.
    caps.supportsRenderTextureFormat = {};
}

void SwitchOffRenderTextures(GraphicsCaps& caps)
{
    SwitchOffRenderTexturesButTheRectangleFlag(caps);
    caps.hasRenderToRectTexture = false;
}

void SetAtiDecodeBias(GraphicsCaps& caps)
{
    // The instruction limit tells the generations apart, so the largest limit has to be tested
    // first: 4096 would also pass the test for 1024.
    if (caps.fpMaxInstructions >= 4096)
        caps.rgbaDecodeBias = GraphicsCaps::kAtiRgbaDecodeBiasLatest;
    else if (caps.fpMaxInstructions >= 1024)
        caps.rgbaDecodeBias = GraphicsCaps::kAtiRgbaDecodeBiasPixelShader3;
    else
        caps.rgbaDecodeBias = GraphicsCaps::kAtiRgbaDecodeBiasBeforePixelShader3;
}

/// In the order in which they are tried.
constexpr Workaround kWorkarounds[] = {
    {[](Suspect s) {
         // These are whole names, so a renderer string with anything before or after them does not
         // match.
         return s.driver.renderer == "ATI Radeon 7000 OpenGL Engine" ||
                s.driver.renderer == "ATI Radeon 7500 OpenGL Engine";
     },
     "GL: disabling 3D textures due to Radeon7x00 quirkiness\n", SwitchOff<&GraphicsCaps::has3DTextures>},

    {IsEarlyNvidia, "", SwitchOff<&GraphicsCaps::has3DTextures>},

    {[](Suspect s) { return IsIntel(s) && !s.caps.hasFragmentPrograms; },
     "GL: disabling 3D textures on Intel 8xx or earlier\n", SwitchOff<&GraphicsCaps::has3DTextures>},

    {IsAti, "", SetAtiDecodeBias},

    {[](Suspect s) { return IsNvidia(s) && !IsAti(s); }, "",
     [](GraphicsCaps& caps) { caps.rgbaDecodeBias = GraphicsCaps::kNvidiaRgbaDecodeBias; }},

    {[](Suspect s) { return IsAti(s) || IsIntel(s); }, "",
     [](GraphicsCaps& caps) { caps.passOffsetFactor = caps.passOffsetUnits = -1.0f; }},

    {[](Suspect s) {
         // Testing the flag first keeps the message out of the log when there are no vertex
         // programs to disable.
         return s.caps.hasVertexPrograms && ((IsIntel(s) && !s.caps.hasFragmentPrograms) || IsEarlyNvidia(s));
     },
     "GL: Disabling software vertex programs\n", SwitchOff<&GraphicsCaps::hasVertexPrograms>},

    {[](Suspect s) { return IsNvidiaDriverBefore(s, {6, 13, 10, 3082}); },
     "GL: Disabling render textures (nvidia driver older than 30.82)\n", SwitchOffRenderTextures},

    {[](Suspect s) {
         return s.driver.version <= 11 && s.driver.RendererHas("Savage") && s.driver.vendor.starts_with("S3 ");
     },
     "GL: Disabling fullscreen toggle due to S3 Savage crashes\n",
     [](GraphicsCaps& caps) {
         caps.noFullscreenToggle = true;
         SwitchOffRenderTexturesButTheRectangleFlag(caps);
     }},

    {[](Suspect s) { return IsIntelBuildBefore(s, 4'14'10'3691); },
     "GL: Disabling fullscreen and render textures due to old Intel driver\n",
     [](GraphicsCaps& caps) {
         caps.noFullscreen = true;
         SwitchOffRenderTexturesButTheRectangleFlag(caps);
     }},

    {[](Suspect s) {
         // An Intel build that the previous rule has already stripped of render textures fails
         // this test, and so skips both the message and the change.
         return IsIntel(s) && s.caps.hasRenderToTexture &&
                (s.driver.RendererHas("965/963") || s.driver.RendererHas("Broadwater"));
     },
     "GL: Disabling render to texture on Intel card (buggy)\n",
     [](GraphicsCaps& caps) {
         caps.hasAutoMipMapGeneration = false;
         SwitchOffRenderTextures(caps);
     }},

    {[](Suspect s) { return IsIntel(s) && s.caps.hasFragmentPrograms; }, "GL: disabling shadows on Intel 9xx (buggy)",
     [](GraphicsCaps& caps) {
         // Takes away depth textures and cubemap targets but leaves hasRenderToTexture alone, so
         // ordinary colour targets remain.
         caps.supportsRenderTextureFormat[ToUnderlying(RenderTextureFormat::Depth)] = false;
         caps.hasRenderToCubemap = caps.hasAutoMipMapGeneration = false;
     }},

    {[](Suspect s) { return s.driver.vendor.starts_with("S3 ") && !s.driver.HasGLExtension("GL_EXT_texture3D"); },
     "GL: Disabling 3D textures because the card does not actually have them\n",
     SwitchOff<&GraphicsCaps::has3DTextures>},

    {[](Suspect s) { return s.driver.vendor == "SiS" && s.driver.RendererHas("Mirage"); },
     "GL: SiS Mirage, broken OpenGL\n", [](GraphicsCaps& caps) { caps.brokenGL = true; }},

    {[](Suspect s) { return IsRadeonBuildUpTo(s, 5284) && s.driver.RendererHas("FireGL"); },
     "GL: disabling render textures due to FireGL driver bugs\n", SwitchOffRenderTextures},

    {[](Suspect s) { return IsRadeon(s) && !s.caps.hasVertexPrograms; },
     "GL: disabling VBOs due to Radeon driver bugs\n", SwitchOff<&GraphicsCaps::hasVBO>},

    {[](Suspect s) {
         // Comes after the rule that disables VBOs for a Radeon without vertex programs, so a card
         // that loses its programs here keeps its VBOs. Moving it up would change that.
         return s.caps.hasVertexPrograms && IsRadeonBuildUpTo(s, 4955) && IsRadeonDriverBefore(s, {6, 14, 10, 6518});
     },
     "GL: disabling vertex programs due to Radeon driver bugs\n", SwitchOff<&GraphicsCaps::hasVertexPrograms>},

    {[](Suspect s) { return IsRadeonDriverBefore(s, {6, 14, 10, 6599}); },
     "GL: disabling RECT render textures due to Radeon driver bugs\n",
     SwitchOff<&GraphicsCaps::hasRenderToRectTexture>},

    {IsRadeon, "GL: disabling render-to-cubemap due to Radeon driver bugs\n",
     SwitchOff<&GraphicsCaps::hasRenderToCubemap>},

    {[](Suspect s) { return IsRadeon(s) && s.driver.RendererHas("Radeon HD"); },
     "GL: disabling mipmapped render textures due to Radeon driver bugs\n",
     SwitchOff<&GraphicsCaps::hasAutoMipMapGeneration>},

    {[](Suspect s) { return s.caps.hasFragmentPrograms && s.caps.videoMemoryMB < 32.0f; },
     "D3D: VRAM amount suspiciously low (less than 32MB for fragment program card)\n",
     [](GraphicsCaps& caps) { caps.videoMemoryMB = 32.0f; }},

    {[](Suspect s) { return s.caps.videoMemoryMB < 8.0f; }, "D3D: VRAM amount suspiciously low (less than 8MB)\n",
     [](GraphicsCaps& caps) { caps.videoMemoryMB = 8.0f; }},
};

/// Says so in the log when they are.
bool AreWorkaroundsDisabled()
{
    // The comparison ignores case, so "YES" counts too, and an unset variable leaves the
    // workarounds on.
    if (!EqualsIgnoreCase(GetEnvironmentValue("VORNA_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS").value_or(""), "yes"))
        return false;
    PrintToConsole("GL: disabling graphics workarounds\n");
    return true;
}

} // namespace

void CorrectReportedVersion(GLDriver& driver)
{
    if (AreWorkaroundsDisabled())
        return;
    if (driver.vendor.starts_with("SiS") && (driver.RendererHas("Compatible VGA") || driver.RendererHas("630/730")) &&
        driver.version >= 20) {
        PrintToConsole("GL: Wrong GL version reported, treating as GL 1.1\n");
        // The version string stays as the driver gave it; just the parsed number drops, for
        // instance from 20 to 11.
        driver.version = 11;
    }
}

void ApplyDriverWorkarounds(const GLDriver& driver, GraphicsCaps& caps)
{
    // Set before the early return, so there is a valid bias even with the workarounds disabled.
    // The rules for ATI and NVIDIA replace it.
    caps.rgbaDecodeBias = GraphicsCaps::kDefaultRgbaDecodeBias;
    if (AreWorkaroundsDisabled())
        return;
    for (const Workaround& workaround : kWorkarounds) {
        // Builds a fresh Suspect for each rule. A card with fragment programs that reports 4 MB is
        // raised to 32 MB by the last rule but one, so the last rule, for less than 8 MB, passes
        // it by.
        if (workaround.applies({driver, caps})) {
            PrintToConsole("%s", workaround.message);
            workaround.apply(caps);
        }
    }
}

} // namespace Vorna
