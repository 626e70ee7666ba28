/*
 * Draws built-in shaders and compares the pictures with colours worked out on the CPU. For
 * surfaces, Dress fills a material, Shoot draws it and Predict derives the expected colour from
 * the shader's name and the same constants, so a change to a property in Dress needs its
 * counterpart in Predict. Particles, flares, skyboxes and the depth-normal shader have
 * expectations of their own. The last fixture predicts nothing: it draws shaders side by side and
 * looks for two that are alike.
 */
#include "BuiltinResources/Shaders/BuiltinShaders.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/BuiltinResources/Studio.h"

namespace Vorna {
namespace {

// Words combine: "Reflective/Bumped Specular" answers to Reflective, Bumped and Specular, and
// Predict adds an effect for each.
bool Says(std::string_view name, std::string_view word)
{
    return name.find(word) != std::string_view::npos;
}

// Leaves the names that Predict has rules for. A new family that is no such surface has to be
// excluded here, or it is compared with a plain diffuse colour.
bool IsSurface(std::string_view name)
{
    return !Says(name, "Hidden") && !Says(name, "Particles") && !Says(name, "Skybox") && !Says(name, "Flare") &&
           !Says(name, "GUI/") && !Says(name, "Nature/");
}

class Appearance : public Studio {
protected:
    static constexpr ColorRGBA kColor{0.9f, 0.8f, 0.7f, 0.9f};
    static constexpr ColorRGBA kTexel{0.5f, 0.4f, 0.3f, 0.7f};
    /// A little to the right of the middle, where only parallax looks.
    static constexpr ColorRGBA kShiftedTexel{0.2f, 0.5f, 0.6f, 0.8f};
    /// In every second texture, and the colour of highlights and reflections.
    static constexpr ColorRGBA kOther{0.3f, 0.6f, 0.8f, 0.4f};
    static constexpr Vector3f kFlat{0, 0, -1};
    // What the _BumpMap texel in Dress decodes to: 0.5, 0.8, 0.9 doubled less one is 0, 0.6, 0.8,
    // seen from a face turned to -z.
    static constexpr Vector3f kTiltedUp{0, 0.6f, -0.8f};
    static constexpr float kExponent = 4;

    static Material& Dress(std::string_view name)
    {
        Material& material = MakeMaterial(name);
        Set(material, "_Color", kColor);
        // Shifted by half, so that a pass which ignores the offset shows it.
        Set(material, "_MainTex",
            MakeTexture([](Vector2f uv) { return uv.x > 0.06f && uv.x < 0.7f ? kShiftedTexel : kTexel; }));
        // Where u is 0.5 the offset makes it 1, outside the band from 0.06 to 0.7, which reads
        // kTexel; without it, 0.5 reads kShiftedTexel.
        material.SetTextureOffset(FastPropertyName("_MainTex"), {0.5f, 0});
        Set(material, "_BumpMap", MakeTexture({0.5f, 0.8f, 0.9f, 0}));
        Set(material, "_ParallaxMap", MakeTexture({0, 0, 0, 1}));
        for (const char* property : {"_Detail", "_DecalTex", "_Illum", "_LightMap"})
            Set(material, property, MakeTexture(kOther));
        Set(material, "_Cube", MakeCubemap());
        Set(material, "_ReflectColor", kOther);
        if (Says(name, "Specular"))
            Set(material, "_SpecColor", kOther);
        material.SetFloat(FastPropertyName("_Shininess"), kExponent / 128);
        material.SetFloat(FastPropertyName("_Parallax"), 0.5f);
        return material;
    }

    // For a red of 0.5 under kOther's 0.3, a detail texture gives 0.5 * 0.3 * 2 = 0.3 and a decal,
    // by its alpha of 0.4, 0.5 - 0.2 * 0.4 = 0.42. Callers take opacity and gloss from the plain
    // texel, not from this result.
    static ColorRGBA Cover(std::string_view name, const ColorRGBA& texel)
    {
        return Says(name, "Detail") ? texel * kOther * 2 : Says(name, "Decal") ? Lerp(texel, kOther, kOther.a) : texel;
    }

    // The light that is added over the ambient base. The highlight compares the normal with the
    // vector halfway between light and camera, takes the texture's alpha as gloss, and is not
    // tinted by kColor.
    static ColorRGBA PredictPixelLight(std::string_view name, const ColorRGBA& texel, const Vector3f& normal)
    {
        ColorRGBA light = Cover(name, texel) * kColor * Dot(normal, kToLight);
        if (Says(name, "Specular"))
            light += kOther * texel.a * std::pow(Dot(normal, Normalize(kToLight + kToCamera)), kExponent);
        // Opacity weighs the added light too, 0.7 * 0.9 = 0.63 for kTexel. Cut-out shaders may
        // also say Transparent, but the pixels they keep are whole.
        return light * kLight * 2 * (Says(name, "Transparent") && !Says(name, "Cutout") ? texel.a * kColor.a : 1);
    }

    /// From the name alone.
    static ColorRGBA Predict(std::string_view name, LightKind kind)
    {
        const bool isBumped = Says(name, "Bumped") || Says(name, "Parallax");
        const bool isPerPixel = kind == LightKind::Pixel && !Says(name, "VertexLit") && !Says(name, "Unlit");
        // Parallax moves the lookup for the pixel light and the reflection's strength; the ambient
        // base and the glow stay with kTexel.
        const ColorRGBA seen = Says(name, "Parallax") ? kShiftedTexel : kTexel;

        // A pixel light is added separately below, so the base holds just the ambient part.
        // Otherwise the light is computed here with the flat normal, even for bumped shaders.
        const ColorRGBA light = isPerPixel ? kAmbient : kAmbient + kLight * 2 * Dot(kFlat, kToLight);
        ColorRGBA color = Cover(name, kTexel) * kColor * (Says(name, "Unlit") ? ColorRGBA::kWhite : light);
        if (Says(name, "Transparent") && !Says(name, "Cutout"))
            color = Lerp(kBackground, color, kTexel.a * kColor.a);
        // Has to follow the blend above: this light is already weighed by opacity, and blending it
        // again would weigh it twice.
        if (isPerPixel)
            color += PredictPixelLight(name, seen, isBumped ? kTiltedUp : kFlat);
        if (Says(name, "Self-Illumin"))
            color += kTexel * kColor * kOther.a;
        if (Says(name, "Lightmapped"))
            color += kTexel * kColor * kOther;
        // The cube map has one colour per side, so the reflection must hit the right side, not an
        // exact direction: the upper one for the tilted normal, the one the face is turned to for
        // a flat one.
        if (Says(name, "Reflective"))
            color += GetColorOfAxis(isBumped ? Vector3f::kYAxis : kFlat) * kOther * seen.a;
        return {Min(color.r, 1), Min(color.g, 1), Min(color.b, 1), 1};
    }
};
VORNA_ON_EVERY_BACK_END(Appearance);

TEST_P(Appearance, EachSurfaceIsWhatItsNameSaysPerPixelAndPerVertex)
{
    for (const BuiltinShader& shader : ListBuiltinShaders()) {
        const std::string& name = shader.name;
        if (!IsSurface(name))
            continue;
        SCOPED_TRACE(name);
        Material& material = Dress(name);
        EXPECT_THAT(Shoot(material), IsColor(Predict(name, LightKind::Pixel)));

        // Predict has no highlight for vertex light, so black removes it. This must come after the
        // pixel-lit shot, which needs the colour.
        Set(material, "_SpecColor", ColorRGBA::kBlack);
        EXPECT_THAT(Shoot(material, LightKind::Vertex), IsColor(Predict(name, LightKind::Vertex)));

        // The alpha of kTexel, 0.7, or 0.63 with the colour's, is below this cutoff: a cut-out
        // shader must leave the bare background, and others must still show.
        material.SetFloat(FastPropertyName("_Cutoff"), 0.8f);
        EXPECT_EQ(IsColor(kBackground).Matches(Shoot(material)), Says(name, "Cutout"));
        EXPECT_EQ(material.GetShader()->GetShadowCasterPass() == nullptr, material.GetRenderQueue() == 3000);
    }
}

// Takes a surface whose base, pixel light and reflection add up. If each part mixed in the fog
// colour, it would count several times; the result must equal a single mix over the finished
// colour.
TEST_P(Appearance, FogCoversAllPassesOfASurfaceOnce)
{
    constexpr float kExponentialSquared = 3, kDensity = 0.4f;
    const ColorRGBA fog = GetRenderSettings().GetFogColor();
    ShadeLang::PropertySheet& globals = *ShadeLang::GetGlobalProperties();
    globals.SetFloat(FastPropertyName("_FogDensity"), kDensity);
    globals.SetVector(FastPropertyName("_FogColor"), {fog.r, fog.g, fog.b, fog.a});

    const char* name = "Reflective/Bumped Specular";
    const ColorRGBA clear = Predict(name, LightKind::Pixel);
    globals.SetFloat(FastPropertyName("_FogMode"), kExponentialSquared);
    EXPECT_THAT(Shoot(Dress(name)), IsColor(Lerp(fog, clear, std::exp(-Square(kDensity * kCameraDistance)))));
    globals.SetFloat(FastPropertyName("_FogMode"), 0);
    EXPECT_THAT(Shoot(Dress(name)), IsColor(clear));
}

TEST_P(Appearance, ParticlesAndFlaresBlendAsTheirNamesSay)
{
    const ColorRGBA white = ColorRGBA::kWhite, behind = kBackground;
    const float alpha = kTexel.a;
    // Red is 0.5 * 0.3 * 2 = 0.3 and alpha 0.7 * 0.4 * 2 = 0.56, so Particles/Additive adds 0.168
    // of red. Entries that use kTexel instead expect _TintColor to change nothing.
    const ColorRGBA tinted = kTexel * kOther * 2;
    const std::pair<const char*, ColorRGBA> kBlends[] = {
        {"Particles/Additive", behind + tinted * tinted.a},
        {"Particles/Additive Multiply", behind * (1 - (1 - alpha) * tinted.a) + tinted * tinted.a},
        {"Particles/Additive Smooth", behind * (white - kTexel * alpha) + kTexel * alpha},
        {"Particles/Alpha Blended", Lerp(behind, tinted, tinted.a)},
        {"Particles/Multiply", behind * Lerp(white, kTexel, alpha)},
        {"Particles/Multiply Double", behind * Lerp(white, kTexel * 2, alpha)},
        {"Particles/Premultiplied", behind * (1 - alpha) + kTexel},
        {"Particles/VertexLit Blended", Lerp(behind, kTexel * (kAmbient + kLight * 2 * kToLight.y), alpha)},
        {"Flare", behind + kTexel},
    };
    // The plane lies flat, so the camera looks down on it, and the lit entry takes the light's y
    // as its cosine.
    LookFrom({0, 2, 0}, -Vector3f::kYAxis);
    for (const auto& [name, expected] : kBlends) {
        Material& material = MakeMaterial(name);
        Set(material, "_MainTex", MakeTexture(kTexel));
        Set(material, "_TintColor", kOther);
        Draw(material, LightKind::Vertex, "New-Plane.fbx");
        EXPECT_THAT(m_Window.Capture().GetCenter(), IsColor(expected)) << name;
    }
}

TEST_P(Appearance, BothSkyboxesShowEachSideInItsDirection)
{
    const std::pair<const char*, Vector3f> kSides[] = {
        {"_FrontTex", {0, 0, 1}}, {"_BackTex", {0, 0, -1}}, {"_RightTex", {1, 0, 0}},
        {"_LeftTex", {-1, 0, 0}}, {"_UpTex", {0, 1, 0}},    {"_DownTex", {0, -1, 0}},
    };
    for (const char* name : {"Skybox", "Skybox Cubed"}) {
        Material& sky = MakeMaterial(name);
        Set(sky, "_Tex", MakeCubemap());
        for (const auto& [property, axis] : kSides)
            Set(sky, property, MakeTexture(GetColorOfAxis(axis)));
        GetRenderSettings().SetSkyboxMaterial(&sky);
        for (const auto& [property, axis] : kSides) {
            LookFrom({}, axis);
            m_Camera.StandaloneSetup();
            m_Camera.Clear();
            EXPECT_THAT(m_Window.Capture().GetCenter(), IsColor(GetColorOfAxis(axis))) << name << property;
        }
    }
}

TEST_P(Appearance, TheDepthNormalShaderWritesWhatItsDescriptionPromises)
{
    m_Camera.SetFar(7);
    // The normal's x and y are stored as x / (z + 1) / 4 + 0.5: here -0.6 / 1.8 / 4 + 0.5 = 0.417,
    // and 0.5 for a y of zero. Blue is the distance as a share of the far plane, which is why that
    // is set first.
    const ColorRGBA texel = Shoot(MakeMaterial("Hidden/Camera-DepthNormalTexture"));
    // To the camera, the front face is turned to the left.
    EXPECT_THAT(texel, IsColor({-0.6f / (0.8f + 1) / 4 + 0.5f, 0.5f, kCameraDistance / m_Camera.GetFar()}));
}

// Gives each shader a cell of one window. There are 7 * 8 = 56 cells; index 56 would fall in row
// 8, outside the window, so a longer list needs more rows.
class ContactSheet : public Studio {
protected:
    static constexpr int32_t kColumns = 7, kRows = 8, kCellSize = 128;
    ContactSheet() : Studio({kColumns * kCellSize, kRows * kCellSize}) {}

    static Material& Dress(std::string_view name)
    {
        const auto wave = [](float x) { return std::sin(x * 2 * kPi); };
        const auto height = [=](Vector2f uv) { return 0.5f + wave(uv.x * 8) * wave(uv.y * 4) / 2; };
        const auto isStripe = [=](Vector2f uv) { return wave(uv.y * 3) > -0.3f; };
        Material& material = MakeMaterial(name);
        Set(material, "_MainTex", MakeTexture([&](Vector2f uv) {
                return isStripe(uv) ? ColorRGBA(0.9f, 0.55f, 0.3f, 0.8f) : ColorRGBA(0.4f, 0.7f, 0.5f, 0.3f);
            }));
        Set(material, "_BumpMap", MakeTexture([&](Vector2f uv) {
                // Where the height rises along the step, the channel drops below 0.5 and the
                // normal leans back. With 8 waves along u and 4 along v, steps of 0.006 and 0.012
                // both span 0.048 of a wave, so both directions are equally steep.
                const auto slope = [&](Vector2f step) { return 0.5f + height(uv - step) - height(uv + step); };
                return ColorRGBA(slope({0.006f, 0}), slope({0, 0.012f}), 1, 0);
            }));
        for (const char* property : {"_ParallaxMap", "_Detail", "_DecalTex", "_Illum"})
            Set(material, property, MakeTexture([&](Vector2f uv) { return ColorRGBA::kWhite * height(uv); }));
        Set(material, "_LightMap", MakeTexture([](Vector2f uv) { return ColorRGBA(0.2f, 0.5f, 1, 1) * (1 - uv.y); }));
        Set(material, "_Cube", MakeCubemap());
        Set(material, "_ReflectColor", ColorRGBA::kWhite * 0.5f);
        Set(material, "_SpecColor", ColorRGBA::kWhite);
        material.SetFloat(FastPropertyName("_Parallax"), 0.08f);
        return material;
    }
};
VORNA_ON_EVERY_BACK_END(ContactSheet);

TEST_P(ContactSheet, ShowsNoTwoShadersAlike)
{
    LookFrom(kToCamera * 1.1f, -kToCamera);
    std::vector<std::string> names;
    for (const BuiltinShader& shader : ListBuiltinShaders()) {
        // Unbent and unscaled, tree bark is the plain diffuse surface.
        if (Says(shader.name, "Hidden") || Says(shader.name, "Skybox") || Says(shader.name, "Nature/"))
            continue;
        // Read before the name is added, so it is that name's index, by which the second loop
        // finds the cell again.
        const int32_t cell = names.size();
        names.push_back(shader.name);
        m_Camera.SetPixelRect(Rectf(cell % kColumns * kCellSize, cell / kColumns * kCellSize, kCellSize, kCellSize));
        Draw(Dress(shader.name), LightKind::Pixel, "New-Sphere.fbx");
    }

    const Picture sheet = m_Window.Capture();
    std::map<std::vector<float>, std::string> looks;
    for (int32_t cell = 0; cell < std::ssize(names); ++cell) {
        std::vector<float> look;
        // Samples green along the cell's diagonal, which crosses the sphere from corner to corner.
        for (int32_t step = 0; step < kCellSize; ++step)
            look.push_back(sheet.At(cell % kColumns * kCellSize + step, cell / kColumns * kCellSize + step).g);
        // For a look already in the map, emplace returns the earlier entry, so a duplicate fails
        // with both shaders' names. One differing sample among the 128 is enough to pass.
        EXPECT_EQ(looks.emplace(look, names[cell]).first->second, names[cell]);
    }
}

} // namespace
} // namespace Vorna
