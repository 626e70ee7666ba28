/*
 * Builds the data of a small game of several levels and writes it to disk. AddGame chooses the
 * settings, then makes a LevelBuilder, whose member initialisers put the common assets into the
 * game's data, and has it add one scene for each entry of kLevels. The scenes refer to those
 * assets, and the behaviours get their partners through script fields. WriteGame comes last: it
 * writes the filled GameData, then packs the files of the streamed levels into archives next to
 * the data folder. Both halves derive file names from the level's name through the same helpers,
 * which keeps them in step.
 */
#include "Samples/Data/SampleGame.h"

#include "BuiltinResources/BuiltinResources.h"
#include "Platform/System/File.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Camera/Flares/Flare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Samples/Data/Assets.h"
#include "Samples/Data/Island.h"
#include "Samples/Data/Movies.h"
#include "Samples/Data/Shapes.h"
#include "Samples/Data/Sky.h"
#include "Samples/Data/Sounds.h"
#include "Samples/Data/Wizard.h"
#include "Tools/DataBuilder/WebArchiveWriter.h"

namespace Vorna::Sample {
namespace {

// What sets one level apart from another; the rest of a scene is the same code for all of them.
struct Level {
    const char* name;
    Sky sky;
    // Also the brightness of the lens flare, but there capped at 1: Sunset's 1.3 gives 1,
    // Moonlight's 0.5 stays 0.5.
    float sunIntensity;
    ColorRGBA ambient;
    // The wisps' lights pulse between 0.5 and 1.2 times this value.
    float wispIntensity;
    ColorRGBA crystalColor;
    int32_t crystalCount;
};

// The order is the order of play. The first entry goes into the data folder and the later ones
// become streamed archives, in LevelBuilder::Add as well as in WriteGame, so moving an entry to
// the front changes how it is delivered.
constexpr Level kLevels[] = {
    {.name = "Sunset",
     .sky = {.toSun = {-0.5f, 0.25f, 1},
             .sunlight = Rgb(0xffc488),
             .haze = Rgb(0xf0ac88),
             .low = Rgb(0xb888a8),
             .high = Rgb(0x385ca8),
             .glow = Rgb(0xa06410),
             .cloud = Rgb(0xd88c90)},
     .sunIntensity = 1.3f,
     .ambient = Rgb(0x282844),
     .wispIntensity = 1.2f,
     .crystalColor = Rgb(0x10c8e8),
     .crystalCount = 7},
    {.name = "Moonlight",
     .sky = {.toSun = {0.5f, 0.28f, 1},
             .sunlight = Rgb(0x98b8ff),
             .haze = Rgb(0x24406c),
             .low = Rgb(0x142450),
             .high = Rgb(0x060a24),
             .glow = Rgb(0x284868),
             .cloud = Rgb(0x1c2848),
             .starlight = 1.5f},
     .sunIntensity = 0.5f,
     .ambient = Rgb(0x0e1226),
     .wispIntensity = 2.2f,
     .crystalColor = Rgb(0xffa020),
     .crystalCount = 9},
};

const StoredReference kParticleMaterial = BuiltinReference(10301);

/// The name under which a streamed level's scene is loaded; its shared assets add ".sharedAssets".
std::string GetStreamedLevelFile(std::string_view level)
{
    // Add names the file with this and WriteGame looks for it again under the same name. Moonlight
    // becomes "BuildPlayer-Moonlight".
    return "BuildPlayer-" + std::string(level);
}

// Names the archive that WriteGame creates, and the one that the previous level's script is told
// to fetch, so both must come from here. Moonlight becomes "Moonlight.vorna3d".
std::string GetArchiveName(std::string_view level)
{
    return std::string(level) + ".vorna3d";
}

// One wisp is made for each colour, and their phases are spread evenly over a full turn, so a
// colour can be added here alone.
constexpr ColorRGBA kWispColors[] = {Rgb(0xff3890), Rgb(0x30ff90), Rgb(0x4880ff)};

void ChooseSettings(GameData& game)
{
    game.GetManager(ClassID::PlayerSettings)
        .Set("companyName", "Vorna")
        .Set("productName", kTitle)
        .Set("defaultScreenWidth", 1024)
        .Set("defaultScreenHeight", 576)
        .Set("displayResolutionDialog", static_cast<int32_t>(ResolutionDialogMode::WithModifierKey))
        .Set("runInBackground", true);
    // Shadows end at 60 units, far short of the camera's far plane at 400.
    game.GetManager(ClassID::QualitySettings)
        .Set("m_DefaultStandaloneQuality", QualitySettings::kHighestIndex)
        .Set("m_EditorQuality", QualitySettings::kHighestIndex)
        .Set("Fantastic.shadowDistance", 60)
        .Set("Fantastic.anisotropicTextures", 0)
        .Set("Fantastic.antiAliasing", 4)
        .Set("Fantastic.syncToVBL", true);
}

// The name serves twice: it picks the source file under Shaders and becomes the name of the stored
// shader. The source text itself is stored in the shader, so the file is read when the data is
// built.
StoredReference AddEffectMaterial(DataFile& assets, const std::string& name)
{
    std::string text;
    if (!ReadStringFromFile(text, VORNA_SAMPLES "/Shaders/" + name + ".shader"))
        FailToBuild("the shader '" + name + "' cannot be read");
    return StoredMaterial(assets, assets.Add(ClassID::Shader).Set("m_Name", name).Set("m_Script", text));
}

// Returns the stored light so that callers can chain what differs between them, such as range,
// halo, render mode or shadows.
StoredObject& AddLight(const StoredGameObject& object, LightType type, const ColorRGBA& color, float intensity)
{
    return object.AddComponent(ClassID::Light)
        .Set("m_Type", static_cast<int32_t>(type))
        .Set("m_Color", color)
        .Set("m_Intensity", intensity);
}

StoredObject& AddDistantLight(DataFile& scene, const Vector3f& source, const ColorRGBA& color, float intensity)
{
    // `source` points towards the light, while the light shines along its own forward axis, hence
    // the minus sign. The length does not matter here, but the result is dereferenced unchecked,
    // so the vector must be one that yields a rotation, which rules out zero.
    const Placement placement{.rotation = *LookRotationSafe(-source, Vector3f::kYAxis)};
    return AddLight(scene.AddGameObject("Distant light", placement), LightType::Directional, color, intensity);
}

/// Four images in a grid of two by two, the first at the upper left and the last at the lower right: a glow with
/// rays, a thin ring, a soft disc and a six-sided disc, each white on black and round about its cell's middle.
ColorRGBA PaintFlareImages(Vector2f uv)
{
    // uv.y counts upwards, so the upper half is row 0. This gives the images the numbers 0 and 1
    // above, 2 and 3 below.
    const int32_t column = uv.x < 0.5f ? 0 : 1, row = uv.y < 0.5f ? 1 : 0;
    // Moves the origin to the middle of the cell and scales it to run from -1 to 1. For uv (0.75,
    // 0.25), column 1 and row 1, both coordinates come out as 0, the middle of the last image.
    const Vector2f fromMiddle = Vector2f(uv.x - 0.5f * column - 0.25f, uv.y - 0.5f * (1 - row) - 0.25f) * 4;
    const float distance = Magnitude(fromMiddle);
    const float angle = std::atan2(fromMiddle.y, fromMiddle.x);
    float level = 0;
    switch (row * 2 + column) {
    case 0: {
        // The absolute cosines peak six and ten times in a turn, and the high powers narrow those
        // peaks to thin rays. The shift by 1 keeps the weaker set from lining up with the
        // stronger.
        const float rays =
            std::pow(Abs(std::cos(3 * angle)), 24.0f) + 0.6f * std::pow(Abs(std::cos(5 * angle + 1)), 40.0f);
        level = std::exp(-7 * distance) + 0.5f * rays * Ramp(1, 0, distance) + 0.25f * Ramp(1, 0, distance);
        break;
    }
    // One ramp rises from 0.7 to 0.86 and the other falls from 0.88 to 1, so their product leaves
    // only a thin ring; the last term fills it faintly.
    case 1: level = Ramp(0.7f, 0.86f, distance) * Ramp(1, 0.88f, distance) + 0.1f * Ramp(0.9f, 0, distance); break;
    case 2: level = Ramp(1, 0, distance); break;
    default: {
        // Its edge lies where the nearest of six directions reaches 0.8.
        const float sector = kTwoPi / 6;
        // Adding a full turn keeps the argument of fmod positive, as atan2 can return a negative
        // angle. The remainder is the angle from the middle of the nearest side, at most 30
        // degrees: at 0 the edge lies at 0.8, at a corner at 0.8 / cos(30°), about 0.92, still
        // inside the cell.
        const float edge = 0.8f / std::cos(std::fmod(angle + kTwoPi + sector / 2, sector) - sector / 2);
        level = 0.8f * Ramp(edge, edge - 0.06f, distance) * (0.6f + 0.4f * distance);
        break;
    }
    }
    // The sum for the glow passes 1 near its middle, where the exponential alone is already close
    // to 1.
    return ColorRGBA::kWhite * Clamp01(level);
}

/// The sun's glare, and the reflections that the camera's lenses throw of it along the line through the middle of
/// the view.
StoredReference AddSunFlare(DataFile& assets)
{
    // The values index the images in the order in which PaintFlareImages numbers its cells, so the
    // two must change together.
    enum Image : uint32_t { kGlow, kRing, kDisc, kHexagon };
    const auto element = [](Image image, float position, float size, const ColorRGBA& color) {
        return FlareElement{.m_ImageIndex = image, .m_Position = position, .m_Size = size, .m_Color = color};
    };
    // The two elements at position 0 make the glare around the sun itself; the others are spread
    // along the line at growing positions, with dim colours so that they only tint the view.
    const std::vector<FlareElement> elements = {
        element(kGlow, 0, 30, Rgb(0x908070)),          element(kRing, 0, 16, Rgb(0x302418)),
        element(kDisc, 0.45f, 3, Rgb(0x182030)),       element(kHexagon, 0.7f, 6, Rgb(0x201810)),
        element(kHexagon, 1.05f, 3.5f, Rgb(0x102018)), element(kDisc, 1.3f, 9, Rgb(0x181018)),
        element(kRing, 1.6f, 12, Rgb(0x141c24)),       element(kHexagon, 2.1f, 7, Rgb(0x1c1408)),
    };
    const StoredReference texture = AddTexture(assets, 256, PaintFlareImages);
    return assets
        .Add<Flare>([&](Flare& flare) {
            flare.SetName("Sun flare");
            flare.SetElements(elements);
            flare.SetTextureLayout(3);
            // The glare fades with the haze, as the sun behind it does not.
            flare.SetUseFog(false);
        })
        .Set("m_FlareTexture", texture);
}

/// Holds the assets that all levels share.
class LevelBuilder {
public:
    // Sets just the two references; the default initialisers at the end of the class then create
    // the common assets. Constructing a builder therefore already changes the game, and a second
    // one would add them all again. The game and the scripts must outlive it.
    LevelBuilder(GameData& game, const GameScripts& scripts) : m_Game(game), m_Scripts(scripts) {}

    /// The first level is built into the data folder; the others are streamed from web data archives.
    DataFile& Add(int32_t index) const
    {
        const Level& level = kLevels[index];
        const bool isStreamed = index > 0;
        DataFile& scene = isStreamed ? m_Game.AddFile(GetStreamedLevelFile(level.name), FileKind::Scene)
                                     : m_Game.AddLevel(level.name);
        DataFile& assets = isStreamed ? m_Game.AddFile(GetStreamedLevelFile(level.name) + ".sharedAssets")
                                      : m_Game.GetSharedAssets(index);
        // bind_front stores a copy of the sky with the member function, leaving a callable that
        // takes only the remaining arguments. The resulting cube map serves the skybox, the
        // island's reflections and the crystals alike, so they all show the same sun.
        const StoredReference sky = AddCubemap(assets, 512, std::bind_front(&Sky::GetColor, level.sky));
        if (!isStreamed)
            m_Game.AddToPreload(index, sky);

        // The seed is 1 for the first level and 2 for the second, so things stand in different
        // places on each island.
        m_Island.AddTo(scene, sky, level.sky.toSun, index + 1);
        AddAtmosphere(scene, level, sky, m_SunFlare);
        AddWisps(scene, level);

        const StoredGameObject wizard = scene.AddGameObject("Wizard", {{0, 0, -7}, EulerToQuaternion({0, 2.6f, 0})});
        m_Wizard.Dress(wizard);
        wizard.AddComponent(ClassID::AudioSource).Set("m_Volume", 0.5f);
        // Kept by reference because the level's rules need to point at this script, not only at
        // the wizard's object.
        StoredObject& wizardScript = m_Scripts.AddBehaviour(wizard, "Wizard");
        wizardScript.fields.AddField({"footstep", m_Footstep});
        // His capsule keeps its skin away from the ground: the centre sits that much higher, so his feet touch it.
        constexpr float kSkinWidth = 0.08f;
        // Half of 1.8 is 0.9, so the capsule reaches from 0.08 to 1.88 above his origin, and the
        // skin fills the gap below.
        wizard.AddComponent(ClassID::CharacterController)
            .Set("m_Radius", 0.4f)
            .Set("m_Height", 1.8f)
            .Set("m_SkinWidth", kSkinWidth)
            .Set("m_Center", Vector3f(0, 0.9f + kSkinWidth, 0));
        AddCamera(scene, wizard);

        const StoredGameObject rulesObject = scene.AddGameObject("Level");
        // The sea all round, and the chimes of the crystals over it.
        rulesObject.AddComponent(ClassID::AudioSource)
            .Set("m_audioClip", m_Sea)
            .Set("Loop", true)
            .Set("m_Volume", 0.35f);
        StoredObject& levelScript = m_Scripts.AddBehaviour(rulesObject, "Level");
        // An alias for the script's own fields: what AddDisplay adds to it further down ends up in
        // the same Level behaviour.
        Field& rules = levelScript.fields;
        // The remainder leads from the last level back to the first: with two levels, index 1
        // names Sunset as next. The archive's name has its own bounds check instead, because
        // kLevels[index + 1] does not exist for the last level, and the first one has no archive
        // to fetch.
        rules.AddField({"levelName", level.name})
            .AddField({"chime", m_Chime})
            .AddField({"crystalPrefab", AddCrystalPrefab(assets, level, sky)})
            .AddField({"crystalCount", level.crystalCount})
            .AddField({"nextLevel", kLevels[(index + 1) % std::size(kLevels)].name})
            .AddField({"nextArchive", index + 1 < std::ssize(kLevels) ? GetArchiveName(kLevels[index + 1].name) : ""})
            .AddField({"isLastLevel", index + 1 == std::ssize(kLevels)})
            .AddField({"wizard", wizardScript});
        AddDisplay(scene, rules);
        // Runs for index 0 alone, so the companion prefab is made and registered once as long as
        // the first level is added once.
        if (!isStreamed)
            AddMultiplayer(rulesObject, levelScript);
        return scene;
    }

private:
    /// The first island may be shared: its rules carry a network view for the crystals' calls, and each player's
    /// wizard appears to the others as a companion made from a prefab that every player knows.
    void AddMultiplayer(const StoredGameObject& rulesObject, const StoredObject& levelScript) const
    {
        // The prefab lives with the common assets rather than in the scene, so no companion stands
        // on the island until one is made from it.
        const StoredGameObject companion = m_Assets.AddGameObject("Companion");
        m_Wizard.Dress(companion);
        // Watching the transform is what lets a companion's movement reach the other players.
        companion.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(companion.transform));
        m_Scripts.AddBehaviour(companion, "Companion");
        m_Game.AddNetworkPrefab(companion);

        // This behaviour sits on the same object as the Level script and gets a reference to it.
        // The view below observes this behaviour and not a transform, as the rules do not move.
        StoredObject& multiplayer = m_Scripts.AddBehaviour(rulesObject, "Multiplayer");
        multiplayer.fields.AddField({"level", StoredReference(levelScript)}).AddField({"companionPrefab", companion});
        rulesObject.AddComponent(ClassID::NetworkView)
            .Set("m_StateSynchronization", 0)
            .Set("m_Observed", StoredReference(multiplayer));
    }

    // Sets the sky, the fog and the lights from one Level. The fog takes the haze colour of the
    // sky, so that distant things melt into it. The main light comes from 0.15 above the visible
    // sun, which for Sunset lifts it from about 13 to about 20 degrees and shortens the shadows.
    // The lens flare keeps the true direction, or it would float above the sun. The weak second
    // light comes from the other side in x and z: (1, 0.4, -0.8) for Sunset.
    static void AddAtmosphere(DataFile& scene, const Level& level, const StoredReference& sky,
                              const StoredReference& sunFlare)
    {
        scene.GetManager(ClassID::RenderSettings)
            .Set("m_SkyboxMaterial", StoredMaterial(scene, "skybox cubed").Set("_Tex", sky))
            .Set("m_AmbientLight", level.ambient)
            .Set("m_Fog", true)
            .Set("m_FogColor", level.sky.haze)
            .Set("m_FogDensity", 0.009f)
            .Set("m_HaloStrength", 0.07f);
        AddDistantLight(scene, level.sky.toSun + Vector3f(0, 0.15f, 0), level.sky.sunlight, level.sunIntensity)
            .Set("m_RenderMode", static_cast<int32_t>(LightRenderMode::Important))
            .Set("m_Shadows.m_Type", static_cast<int32_t>(ShadowType::Soft))
            .Set("m_Shadows.m_Strength", 1);
        // At the sun of the sky, which the light is a little above.
        scene.AddGameObject("Sun", {.rotation = *LookRotationSafe(-level.sky.toSun, Vector3f::kYAxis)})
            .AddComponent(ClassID::LensFlare)
            .Set("m_Flare", sunFlare)
            .Set("m_Color", level.sky.sunlight)
            .Set("m_Brightness", Min(1, level.sunIntensity))
            .Set("m_Directional", true);
        // The sky behind the camera, which models what the sun leaves dark.
        AddDistantLight(scene, {-2 * level.sky.toSun.x, 0.4f, -0.8f}, level.sky.haze, 0.28f)
            .Set("m_RenderMode", static_cast<int32_t>(LightRenderMode::NotImportant));
    }

    /// A clip that loops one property of a component between two values, smoothly, over `length` seconds.
    static StoredReference AddPulse(DataFile& file, const char* name, float length, ClassID classID,
                                    std::span<const char* const> attributes, std::span<const float> low,
                                    std::span<const float> high)
    {
        // `attributes`, `low` and `high` run in parallel; the loop takes its count from
        // `attributes`, so the other two must be at least as long.
        return file.Add<AnimationClip>([&](AnimationClip& clip) {
            clip.SetName(name);
            clip.SetWrapMode(ToUnderlying(AnimationWrapMode::Loop));
            for (size_t i = 0; i < attributes.size(); ++i) {
                // Starting and ending on the low value lets the loop close without a jump. A
                // length of 1.6 has its keys at 0, 0.8 and 1.6.
                const Keyframe<float> keys[] = {{0, low[i]}, {length / 2, high[i]}, {length, low[i]}};
                AnimationCurve<float> curve;
                curve.SetKeys(keys);
                clip.SetCurve("", ToUnderlying(classID), 0, attributes[i], &curve);
            }
        });
    }

    static void AddAnimation(const StoredGameObject& object, const StoredReference& clip)
    {
        // The clip is entered both as the default animation and in the list of the component's
        // animations.
        object.AddComponent(ClassID::Animation).Set("m_Animation", clip)["m_Animations"].Append(clip);
    }

    void AddWisps(DataFile& scene, const Level& level) const
    {
        // Each light swells and fades; the script puts the wisps at different points of the beat.
        static constexpr const char* kIntensity[] = {"m_Intensity"};
        // Sunset's 1.2 gives a swing from 0.6 to 1.44, Moonlight's 2.2 one from 1.1 to 2.64.
        const float dim[] = {0.5f * level.wispIntensity}, bright[] = {1.2f * level.wispIntensity};
        // One clip serves all wisps of the scene, since they differ only in colour and phase, and
        // neither is animated by it.
        const StoredReference pulse = AddPulse(scene, "pulse", 1.6f, ClassID::Light, kIntensity, dim, bright);
        for (float phase = 0; const ColorRGBA& color : kWispColors) {
            const StoredGameObject wisp = scene.AddGameObject("Wisp", {.scale = Vector3f::kOne * 0.16f});
            // The intensity given here is only a starting value; the pulse drives the same
            // property.
            AddLight(wisp, LightType::Point, color, level.wispIntensity).Set("m_Range", 8).Set("m_DrawHalo", true);
            Show(wisp, BuiltinReference(ClassID::Mesh, "New-Sphere.fbx"),
                 StoredMaterial(scene, "Normal-VertexLit").Set("_Emission", ColorRGBA::kWhite))
                .Set("m_CastShadows", false);
            AddAnimation(wisp, pulse);
            m_Scripts.AddBehaviour(wisp, "Wisp").fields.AddField({"phase", phase});
            AddTrail(scene, wisp, color);
            // With three colours the phases are 0, about 2.09 and about 4.19.
            phase += kTwoPi / std::size(kWispColors);
        }
    }

    /// A fading ribbon of the wisp's colour, added to what lies behind it.
    void AddTrail(DataFile& scene, const StoredGameObject& wisp, const ColorRGBA& color) const
    {
        StoredObject& trail = wisp.AddComponent(ClassID::TrailRenderer)
                                  .Set("m_Time", 1.2f)
                                  .Set("m_StartWidth", 0.35f)
                                  .Set("m_EndWidth", 0.02f)
                                  .Set("m_MinVertexDistance", 0.15f)
                                  .Set("m_CastShadows", false);
        // The texture is plain white, so the ribbon's look comes from the colour keys alone.
        trail["m_Materials"].Append(StoredReference(StoredMaterial(scene, "Particle Add").Set("_MainTex", m_White)));
        for (int32_t key = 0; key < 5; ++key) {
            ColorRGBA faded = color;
            // The five keys get the alphas 1, 0.75, 0.5, 0.25 and 0, so the ribbon has vanished by
            // its end.
            faded.a = 1 - key / 4.0f;
            trail.Set("m_Colors.m_Color[" + std::to_string(key) + "]", ColorRGBA32(faded));
        }
    }

    // References to components that the data file holds, not copies, so that AddSparkles and
    // AddBurstPrefab can go on setting their own values.
    struct StoredParticles {
        StoredObject& emitter;
        StoredObject& animator;
    };

    /// A particle system of the crystal's colour, with the built-in particle material.
    static StoredParticles AddParticles(const StoredGameObject& object, const ColorRGBA& color)
    {
        StoredObject& emitter = object.AddComponent(ClassID::EllipsoidParticleEmitter);
        StoredObject& animator = object.AddComponent(ClassID::ParticleAnimator);
        for (int32_t key = 0; key < 5; ++key) {
            // Particles start white and take on the crystal's colour over five keys; key 2 is an
            // even mix.
            ColorRGBA shade = Lerp(ColorRGBA::kWhite, color, key / 4.0f);
            // Low alpha at the first and last key lets a particle fade in and out instead of
            // popping.
            shade.a = key == 0 || key == 4 ? 0.1f : 0.8f;
            animator.Set("colorAnimation[" + std::to_string(key) + "]", ColorRGBA32(shade));
        }
        StoredObject& renderer = object.AddComponent(ClassID::ParticleRenderer).Set("m_CastShadows", false);
        renderer["m_Materials"].Append(kParticleMaterial);
        return {emitter, animator};
    }

    /// Glints drifting up around the crystal while it hovers.
    static void AddSparkles(const StoredGameObject& crystal, const ColorRGBA& color)
    {
        // A child object, so the glints move with the crystal and go when it goes.
        const StoredGameObject sparkles = crystal.AddChild("Sparkles");
        const StoredParticles particles = AddParticles(sparkles, color);
        particles.animator.Set("force", Vector3f(0, 0.6f, 0)).Set("damping", 0.7f);
        particles.emitter.Set("minSize", 0.08f)
            .Set("maxSize", 0.2f)
            .Set("minEnergy", 0.8f)
            .Set("maxEnergy", 1.4f)
            .Set("minEmission", 18)
            .Set("maxEmission", 26)
            .Set("rndVelocity", Vector3f(0.3f, 0.3f, 0.3f))
            .Set("m_Ellipsoid", Vector3f(0.7f, 0.8f, 0.7f))
            .Set("m_MinEmitterRange", 0.6f);
    }

    /// The flash of a gathered crystal: one burst, after which the system destroys itself.
    static StoredReference AddBurstPrefab(DataFile& assets, const ColorRGBA& color)
    {
        // An object of its own, not a child of the crystal, so the flash can outlast the crystal
        // that set it off.
        const StoredGameObject burst = assets.AddGameObject("Burst");
        const StoredParticles particles = AddParticles(burst, color);
        particles.animator.Set("damping", 0.3f).Set("force", Vector3f(0, -2, 0)).Set("autodestruct", true);
        // For a single burst the emission values count the particles thrown out at once, 60 to 80,
        // where the sparkles' 18 to 26 are a steady rate.
        particles.emitter.Set("m_OneShot", true)
            .Set("minSize", 0.15f)
            .Set("maxSize", 0.35f)
            .Set("minEnergy", 0.6f)
            .Set("maxEnergy", 1.1f)
            .Set("minEmission", 60)
            .Set("maxEmission", 80)
            .Set("rndVelocity", Vector3f(6, 6, 6))
            .Set("m_Ellipsoid", Vector3f(0.3f, 0.3f, 0.3f));
        return burst;
    }

    void AddCamera(DataFile& scene, const StoredGameObject& target) const
    {
        // Starts eight units behind the wizard, who stands at z -7; FollowCamera then gets his
        // transform as its target.
        const StoredGameObject camera =
            scene.AddGameObject("Camera", {{0, 3.7f, -15}, EulerToQuaternion({0.15f, 0, 0})});
        camera.AddComponent(ClassID::Camera)
            .Set("field of view", 52)
            .Set("near clip plane", 1)
            .Set("far clip plane", 400);
        // The GUI layer draws the labels, the curtain and the win screen, the flare layer the
        // sun's flare; without them these components would stay invisible.
        camera.AddComponent(ClassID::GUILayer);
        camera.AddComponent(ClassID::FlareLayer);
        m_Scripts.AddBehaviour(camera, "FollowCamera").fields.AddField({"target", target.transform});
        m_Scripts.AddBehaviour(camera, "Bloom").fields.AddField({"bloom", m_Bloom}).AddField({"blur", m_Blur});
    }

    // Made anew for each level, because colour and reflected sky differ. Returns the Crystal
    // script instead of the object, so the rules' `crystalPrefab` field refers to that behaviour.
    StoredReference AddCrystalPrefab(DataFile& assets, const Level& level, const StoredReference& sky) const
    {
        const StoredGameObject crystal = assets.AddGameObject("Crystal");
        Show(crystal, m_Crystal,
             StoredMaterial(assets, "Reflect-VertexLit")
                 .Set("_Color", level.crystalColor)
                 .Set("_Emission", level.crystalColor * 0.3f)
                 .Set("_SpecColor", ColorRGBA::kWhite)
                 .Set("_ReflectColor", Rgb(0x808080))
                 .Set("_Cube", sky));
        // The crystal's light within waxes and wanes.
        static constexpr const char* kEmission[] = {"_Emission.r", "_Emission.g", "_Emission.b"};
        // The material's own emission of 0.3 times the colour lies between these two, so the
        // crystal looks right even before the clip plays.
        const ColorRGBA dim = level.crystalColor * 0.15f, bright = level.crystalColor * 0.6f;
        // The channels must stand in the same order as the names in kEmission.
        const float dimRgb[] = {dim.r, dim.g, dim.b}, brightRgb[] = {bright.r, bright.g, bright.b};
        AddAnimation(crystal, AddPulse(assets, "glow", 2.4f, ClassID::Material, kEmission, dimRgb, brightRgb));
        // At 0.9 the sphere is wider than the crystal, whose mesh reaches 0.55 up and down, so
        // coming near is enough to touch it. As a trigger it does not block the wizard's way.
        crystal.AddComponent(ClassID::SphereCollider).Set("m_Radius", 0.9f).Set("m_IsTrigger", true);
        AddSparkles(crystal, level.crystalColor);
        StoredObject& script = m_Scripts.AddBehaviour(crystal, "Crystal");
        script.fields.AddField({"burst", AddBurstPrefab(assets, level.crystalColor)});
        return script;
    }

    void AddDisplay(DataFile& scene, Field& rules) const
    {
        // The name is used for the object and for the field of the rules, so renaming a label also
        // means renaming that field in the Level script.
        const auto addLabel = [&](const char* name, Vector3f position, float size, float alignment) {
            const StoredGameObject object = scene.AddGameObject(name, {position});
            object.AddComponent(ClassID::GUIText).Set("m_PixelCorrect", false);
            StoredObject& label = m_Scripts.AddBehaviour(object, "Label");
            label.fields.AddField({"size", size}).AddField({"alignment", alignment});
            rules.AddField({name, label});
        };
        // Positions are fractions of the screen with y counting upwards. The alignment matches x:
        // 0 at the left edge, 1 at the right, 0.5 for the centred lines.
        addLabel("score", {0.025f, 0.935f, 0}, 0.07f, 0);
        addLabel("clock", {0.975f, 0.935f, 0}, 0.07f, 1);
        addLabel("headline", {0.5f, 0.15f, 0}, 0.11f, 0.5f);
        addLabel("hint", {0.5f, 0.06f, 0}, 0.045f, 0.5f);

        // The z values keep the layers apart: the labels at 0, the curtain at 1, the win movie at
        // 2.
        const StoredGameObject curtain = scene.AddGameObject("Curtain", {{0.5f, 0.5f, 1}});
        rules.AddField({"curtain", curtain.AddComponent(ClassID::GUITexture).Set("m_Texture", m_White)});

        // Above the win window in the middle of the screen, at the movie's own size; its fanfare in neither ear.
        const StoredGameObject win = scene.AddGameObject("Win movie", {{0.5f, 0.5f, 2}, {}, Vector3f::kZero});
        // With a scale of zero the pixel inset alone sets the size: 128 wide from -64, so centred,
        // and from 72 to 136 pixels above the middle. The texture starts disabled and the sound
        // does not play by itself; the Level script holds both, and the movie, to start them
        // together.
        rules
            .AddField({"winScreen", win.AddComponent(ClassID::GUITexture)
                                        .Set("m_Enabled", false)
                                        .Set("m_Texture", m_WinMovie.movie)
                                        .Set("m_PixelInset", Rectf{-64, 72, 128, 64})})
            .AddField({"winMovie", m_WinMovie.movie})
            .AddField({"fanfare", win.AddComponent(ClassID::AudioSource)
                                      .Set("m_audioClip", m_WinMovie.sound)
                                      .Set("m_PlayOnAwake", false)});
    }

    // Members are initialised in the order of their declaration, and the later ones use the
    // earlier: m_Assets needs m_Game, and nearly everything after it needs m_Assets. Keep these at
    // the top.
    GameData& m_Game;
    const GameScripts& m_Scripts;
    DataFile& m_Assets = m_Game.GetSharedAssets();
    Island m_Island{m_Assets, m_Scripts};
    Wizard m_Wizard{m_Assets};
    // The profile runs from tip to tip, with radius 0 at both ends, and is widest, 0.28, a little
    // above the middle.
    StoredReference m_Crystal =
        Shape().AddFaceted(6, 3, Lathe({{0, -0.55f}, {0.24f, -0.16f}, {0.28f, 0.22f}, {0, 0.55f}})).Store(m_Assets);
    // A single white texel is enough, since its users, the wisps' trails and the curtain, only
    // need a plain surface to colour.
    StoredReference m_White = AddTexture(m_Assets, 1, [](Vector2f) { return ColorRGBA::kWhite; });
    StoredReference m_Bloom = AddEffectMaterial(m_Assets, "Bloom");
    StoredReference m_Blur = AddEffectMaterial(m_Assets, "Blur");
    StoredReference m_Chime = AddChime(m_Assets);
    // The sound of the sea, looped by the level's audio source; the water itself is added by
    // Island.
    StoredReference m_Sea = AddSea(m_Assets);
    StoredReference m_Footstep = AddFootstep(m_Assets);
    WinMovie m_WinMovie = AddWinMovie(m_Assets);
    StoredReference m_SunFlare = AddSunFlare(m_Assets);
};

} // namespace

std::vector<std::filesystem::path> ListScripts()
{
    // Looks at the folder itself and not at folders within it; the iterator throws if the folder
    // cannot be opened.
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(VORNA_SAMPLES "/Scripts"), {});
    std::erase_if(files, [](const std::filesystem::path& file) { return file.extension() != ".cs"; });
    // A directory is listed in no particular order, so sorting keeps the result the same from one
    // machine to the next.
    std::ranges::sort(files);
    return files;
}

// Returns false at the first file that cannot be written or read. Nothing is rolled back then:
// archives already written stay, and loose files already taken in stay removed.
bool WriteGame(const GameData& game, const std::filesystem::path& dataFolder)
{
    if (!game.Write(dataFolder.string()))
        return false;
    // The streamed levels leave the data folder for archives beside the game.
    for (const Level& level : std::span(kLevels).subspan(1)) {
        std::vector<WebArchiveFile> files;
        for (const std::string& name :
             {GetStreamedLevelFile(level.name), GetStreamedLevelFile(level.name) + ".sharedAssets"}) {
            const std::filesystem::path loose = dataFolder / name;
            std::string bytes;
            if (!ReadStringFromFile(bytes, loose.string()))
                return false;
            // The entry keeps the plain file name without the folder, as the level is loaded by
            // that name.
            files.push_back({name, {bytes.begin(), bytes.end()}});
            // Its bytes are in memory by now, so the streamed level does not remain in the data
            // folder as well.
            std::filesystem::remove(loose);
        }
        const std::vector<uint8_t> archive = WriteWebArchive(files, {.preset = 6});
        // The parent is found from the path's text, so `dataFolder` must not end in a separator:
        // "game/data/" would have "game/data" as its parent and the archives would land inside it.
        const std::filesystem::path path = dataFolder.parent_path() / GetArchiveName(level.name);
        // The length is passed along with the pointer, so zero bytes within the archive do not cut
        // it short.
        if (!WriteStringToFile({reinterpret_cast<const char*>(archive.data()), archive.size()}, path.string()))
            return false;
    }
    return true;
}

DataFile& AddGame(GameData& game, const GameScripts& scripts)
{
    ChooseSettings(game);
    // The meadow finds its splat shaders by name.
    NameBuiltinShaders(game);
    // Has to follow NameBuiltinShaders, because constructing the builder already constructs the
    // island with its meadow. The builder is needed only in this function; what it adds belongs to
    // the game.
    const LevelBuilder builder(game, scripts);
    DataFile& firstLevel = builder.Add(0);
    // Starts at 1 because the first level was added above, where its file is kept for the caller.
    for (int32_t index = 1; index < std::ssize(kLevels); ++index)
        builder.Add(index);
    return firstLevel;
}

} // namespace Vorna::Sample
