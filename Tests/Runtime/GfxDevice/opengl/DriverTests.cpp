/*
 * Feeds invented driver strings, capability sets and compiler logs to the OpenGL support code and
 * compares what it concludes. The workaround tests share one path: MakeAbleCaps grants abilities,
 * Apply runs the version correction and the workarounds while capturing what they print, and
 * ListLosses turns the resulting caps into a short string. The other tests check extension lookup,
 * shader levels, antialiasing that fits video memory and the parsing of GLSL logs. They work on
 * plain values and create no device.
 */
#include "Runtime/GfxDevice/AntialiasingFit.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/DriverWorkarounds.h"
#include "Runtime/GfxDevice/opengl/GLDriver.h"
#include "Runtime/GfxDevice/opengl/GlslInfoLog.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

// MakeAbleCaps grants each entry and ListLosses reports each one that is gone, so a new row takes
// part in both. The order here is the order of the words in the expected strings.
constexpr std::pair<const char*, bool GraphicsCaps::*> kAbilities[] = {
    {"3D", &GraphicsCaps::has3DTextures},
    {"vp", &GraphicsCaps::hasVertexPrograms},
    {"vbo", &GraphicsCaps::hasVBO},
    {"rt", &GraphicsCaps::hasRenderToTexture},
    {"rect", &GraphicsCaps::hasRenderToRectTexture},
    {"cube", &GraphicsCaps::hasRenderToCubemap},
    {"mips", &GraphicsCaps::hasAutoMipMapGeneration},
};
// These count the other way round from kAbilities: a flag that is set is reported, one that is
// clear is not.
constexpr std::pair<const char*, bool GraphicsCaps::*> kFaults[] = {{"noToggle", &GraphicsCaps::noFullscreenToggle},
                                                                    {"noFullscreen", &GraphicsCaps::noFullscreen},
                                                                    {"broken", &GraphicsCaps::brokenGL}};

// Gives the workarounds something to take away: an ability that was off from the start could not
// be seen to be switched off.
GraphicsCaps MakeAbleCaps()
{
    GraphicsCaps caps{
        .videoMemoryMB = 256, .hasFragmentPrograms = true, .supportsRenderTextureFormat = {true, true, true}};
    for (const auto& [name, flag] : kAbilities)
        caps.*flag = true;
    return caps;
}

// The numeric version is parsed from the string, so the two cannot disagree. The extension string
// stays empty; a case that depends on an extension spells out its GLDriver, as the GeForce3 row
// does.
GLDriver MakeDriver(std::string vendor, std::string renderer, std::string version,
                    std::optional<DisplayDriver> display = {})
{
    return {vendor, renderer, version, ParseGLVersion(version), "", display};
}

/// Gives what was printed.
std::string Apply(GLDriver driver, GraphicsCaps& caps)
{
    testing::internal::CaptureStdout();
    // The correction comes first so that the workarounds judge the corrected driver. Both steps
    // can print, hence the capture around the pair. The driver is a copy, which leaves the
    // caller's strings as they were.
    CorrectReportedVersion(driver);
    ApplyDriverWorkarounds(driver, caps);
    return testing::internal::GetCapturedStdout();
}

// Each word is added with a space in front and the first space is cut off at the end: losing 3D
// textures and vertex programs builds " 3D vp" and returns "3D vp". Of the render texture formats
// it looks at depth alone.
std::string ListLosses(const GraphicsCaps& caps)
{
    std::string list;
    for (const auto& [name, flag] : kAbilities)
        list += caps.*flag ? "" : std::string(" ") + name;
    list += caps.supportsRenderTextureFormat[ToUnderlying(RenderTextureFormat::Depth)] ? "" : " depth";
    for (const auto& [name, flag] : kFaults)
        list += caps.*flag ? std::string(" ") + name : "";
    // An empty list has to be returned as it is, because substr(1) throws on an empty string.
    return list.empty() ? list : list.substr(1);
}

TEST(DriverWorkarounds, SwitchOffWhatEachDriverGetsWrong)
{
    struct Case {
        GLDriver driver;
        std::string losses;
        std::string message;
        // An ability taken away before the workarounds run, for cards that lack it. The default is
        // a flag that ListLosses does not report. In the RADEON 7200 row it is hasVertexPrograms,
        // so the "vp" among the losses is already there before Apply.
        bool GraphicsCaps::* lacks = &GraphicsCaps::hasGLSL;
    };
    const std::string kAti = "ATI Technologies Inc.", kNvidia = "NVIDIA Corporation";
    // Neighbouring rows often sit on both sides of a version limit: Intel build 3690 loses more
    // than 3691, FireGL 5284 more than 5285, and ati2dvag 6517 more than 6518. The "vga" row has a
    // lower version than the nv4_disp row that loses features, yet loses nothing, so the name of
    // the display driver matters as well as its number.
    const Case kCases[] = {
        {MakeDriver("Mesa/X.org", "llvmpipe", "4.5 Mesa"), "", ""},
        {MakeDriver("Apple", "ATI Radeon 7500 OpenGL Engine", "1.3"), "3D", "Radeon7x00 quirkiness"},
        {MakeDriver(kNvidia, "GeForce2", "1.5.3"), "3D vp", "software vertex programs"},
        {{kNvidia, "GeForce3", "1.5.3", 15, "GL_NV_texture_shader"}, "", ""},
        {MakeDriver(kNvidia, "GeForce", "2.1", {{"nv4_disp", {6, 13, 10, 3081}}}), "rt rect cube depth", "30.82"},
        {MakeDriver(kNvidia, "GeForce", "2.1", {{"nv4_disp", {6, 14, 11, 7516}}}), "", ""},
        {MakeDriver(kNvidia, "GeForce", "2.1", {{"vga", {5, 1, 0, 0}}}), "", ""},
        {MakeDriver("Intel", "865G", "1.3.0"), "3D vp", "Intel 8xx", &GraphicsCaps::hasFragmentPrograms},
        {MakeDriver("Intel", "945GM", "1.4.0 - Build 4.14.10.3691"), "cube mips depth", "shadows on Intel 9xx"},
        {MakeDriver("Intel", "945GM", "1.4.0 - Build 4.14.10.3690"), "rt cube mips depth noFullscreen", "old Intel"},
        {MakeDriver("Intel", "Intel 965/963", "2.0.0"), "rt rect cube mips depth", "Intel card (buggy)"},
        {MakeDriver("S3 Graphics", "Savage4", "1.1"), "3D rt cube depth noToggle", "S3 Savage crashes"},
        {{"S3 Graphics", "Chrome", "1.5", 15, "GL_EXT_texture3D"}, "", ""},
        {MakeDriver("SiS", "Mirage Graphics", "1.5"), "broken", "SiS Mirage"},
        {MakeDriver("SiS Inc.", "630/730", "2.0"), "", "treating as GL 1.1"},
        {MakeDriver(kAti, "FireGL X1", "2.0.5284"), "rt rect cube depth", "FireGL driver bugs"},
        {MakeDriver(kAti, "FireGL X1", "2.0.5285"), "cube", "render-to-cubemap"},
        {MakeDriver(kAti, "RADEON 7200", "1.3.1"), "vp vbo cube", "disabling VBOs", &GraphicsCaps::hasVertexPrograms},
        {MakeDriver(kAti, "RADEON 9600", "2.0.4955", {{"ati2dvag", {6, 14, 10, 6517}}}), "vp rect cube",
         "vertex programs"},
        {MakeDriver(kAti, "RADEON 9600", "2.0.4955", {{"ati2dvag", {6, 14, 10, 6518}}}), "rect cube", "RECT"},
        {MakeDriver(kAti, "ATI Radeon HD 4850", "2.1.8087"), "cube mips", "mipmapped render textures"},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.driver.vendor + ", " + test.driver.renderer + ", " + test.driver.versionString);
        GraphicsCaps caps = MakeAbleCaps();
        caps.*test.lacks = false;
        const std::string printed = Apply(test.driver, caps);
        EXPECT_EQ(ListLosses(caps), test.losses);
        EXPECT_THAT(printed, testing::HasSubstr(test.message));
        // Needed beside the check above, since every string contains the empty one: a row without
        // a message must print nothing.
        EXPECT_EQ(printed.empty(), test.message.empty());
    }
}

TEST(DriverWorkarounds, TuneDecodingAndPassOffsetsByVendor)
{
    // Vendor, instruction limit, decode bias in 255ths and pass offset. The ATI bias also depends
    // on the instruction limit, so that vendor has three rows.
    const std::tuple<const char*, int32_t, float, float> kCases[] = {{"Mesa", 4096, -0.5f, 0},
                                                                     {"NVIDIA", 4096, -0.48f, 0},
                                                                     {"Intel", 96, -0.5f, -1},
                                                                     {"ATI Technologies", 4096, -0.49f, -1},
                                                                     {"ATI Technologies", 1024, -0.66f, -1},
                                                                     {"ATI Technologies", 96, -0.61f, -1}};
    for (const auto& [vendor, instructions, bias, offset] : kCases) {
        GraphicsCaps caps = MakeAbleCaps();
        caps.fpMaxInstructions = instructions;
        Apply(MakeDriver(vendor, "", "2.1"), caps);
        // The caps hold the bias as a fraction of the full range, so the -0.5 of the table is
        // stored as -0.5 / 255, about -0.00196.
        EXPECT_FLOAT_EQ(caps.rgbaDecodeBias * 255, bias) << vendor;
        EXPECT_EQ(caps.passOffsetUnits, offset) << vendor;
    }
}

TEST(DriverWorkarounds, DistrustTinyVideoMemory)
{
    for (const bool hasFragmentPrograms : {true, false}) {
        GraphicsCaps caps{.videoMemoryMB = 4, .hasFragmentPrograms = hasFragmentPrograms};
        Apply({}, caps);
        // The reported 4 MB is raised to a floor that depends on the card: 32 MB with fragment
        // programs, 8 MB without.
        EXPECT_EQ(caps.videoMemoryMB, hasFragmentPrograms ? 32 : 8);
    }
}

TEST(DriverWorkarounds, CanBeTurnedOff)
{
    const ScopedEnvironment off("VORNA_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS", "YES");
    GraphicsCaps caps = MakeAbleCaps();
    // The line is expected twice because both steps inside Apply look at the variable and announce
    // that they are skipped.
    EXPECT_EQ(Apply(MakeDriver("Intel", "Broadwater", "1.4"), caps),
              "GL: disabling graphics workarounds\nGL: disabling graphics workarounds\n");
    EXPECT_EQ(ListLosses(caps), "");
    EXPECT_EQ(caps.rgbaDecodeBias, GraphicsCaps::kDefaultRgbaDecodeBias);
}

TEST(GLDriver, FindsOnlyWholeExtensionNames)
{
    // The names overlap on purpose. GL_long begins a longer name, GL_inner ends one, and GL_last
    // is found only by a search that goes on after meeting it inside GL_last_ext.
    const GLDriver driver{.extensions = "GL_first GL_long_ext XGL_inner GL_last_ext GL_last"};
    for (const char* name : {"GL_first", "GL_long_ext", "GL_last"})
        EXPECT_TRUE(driver.HasGLExtension(name)) << name;
    for (const char* name : {"GL_long", "GL_inner", "", "GL_first GL_long_ext"})
        EXPECT_FALSE(driver.HasGLExtension(name)) << name;
}

TEST(GraphicsCapsGL, LoseAShaderLevelWithEachMissingFeature)
{
    GraphicsCaps caps = MakeAbleCaps();
    caps.hasMultiTexture = caps.hasCubeMaps = caps.hasTexEnvDot3 = caps.hasProjectedTextures = true;
    caps.maxTexUnits = 4;
    caps.fpMaxInstructions = 1024;
    caps.fpMaxTexInstructions = caps.fpMaxAluInstructions = 512;
    caps.fpMaxTemporaries = 32;

    std::vector levels = {CalculateShaderLevelGL(caps)};
    // Sets one field, for good, and records the new level. The losses add up, so the order of the
    // calls below is part of the test.
    const auto weaken = [&](auto& field, auto value) {
        field = value;
        levels.push_back(CalculateShaderLevelGL(caps));
    };
    weaken(caps.fpMaxTemporaries, 16);
    weaken(caps.fpMaxInstructions, 95);
    weaken(caps.maxTexUnits, 3);
    weaken(caps.hasTexEnvDot3, false);
    weaken(caps.maxTexUnits, 1);
    // From full caps at 30: 16 temporaries give 20, 95 instructions 10, 3 texture units 7, no dot3
    // combiner 6, and a single unit 5.
    EXPECT_THAT(levels, ElementsAre(30, 20, 10, 7, 6, 5));
}

TEST(Antialiasing, IsHalvedUntilItFitsVideoMemory)
{
    const auto fit = [](float megabytes, bool hasMultiSample = true) {
        return FitAntialiasingToVideoMemory({1024, 768, 4, 4, 4, 4},
                                            {.videoMemoryMB = megabytes, .hasMultiSample = hasMultiSample});
    };
    // The same screen gets 4 samples with 64 MB and 2 with 32 MB. With 24 MB the result is 0, not
    // 1, as one sample is no antialiasing. Without multisampling support memory does not matter.
    EXPECT_THAT((std::array{fit(64), fit(32), fit(24), fit(64, false)}), ElementsAre(4, 2, 0, 0));
}

TEST(GlslInfoLog, GivesTheErrorsOfEveryDriversForm)
{
    // The warning and the closing "1 error" summary are dropped. What remains is the driver's own
    // line, prefixed and followed by the line number found in it.
    EXPECT_THAT(ParseGlslInfoLog("WARNING: 0:1: odd\nERROR: 0:12: bad\n1 error\n", true),
                ElementsAre(GlslError{"GLSL: ERROR: 0:12: bad at line 12", 12}));
    EXPECT_THAT(ParseGlslInfoLog("0:2(1): warning: odd\n0:3(5): error: bad\n0(7) : error C1: worse\n", true),
                ElementsAre(GlslError{"GLSL: 0:3(5): error: bad at line 3", 3},
                            GlslError{"GLSL: 0(7) : error C1: worse at line 7", 7}));
    EXPECT_THAT(ParseGlslInfoLog("No errors.\n", false), testing::IsEmpty());
    // An error without a position still counts, and so does an empty log when the second argument
    // is true.
    EXPECT_THAT(ParseGlslInfoLog("ERROR:", false), testing::SizeIs(1));
    EXPECT_THAT(ParseGlslInfoLog("", true), testing::SizeIs(1));
}

} // namespace
} // namespace Vorna
