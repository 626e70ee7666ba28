/*
 * Composes a small level in memory and writes it as the first inputs of a fuzzer, once for each
 * pairing of byte order and type trees. The serialized files of the built sample game are added
 * after that, and only if the levels were all written. The first failed step returns false up to
 * RunSeedProgram, which turns it into the exit code.
 */
#include "Runtime/BaseClasses/ClassID.h"
#include "Runtime/Math/Color.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

// Each object of the level is made through here so that m_IsActive is set on it. The returned
// handle still refers to the stored object, so components can be added to it afterwards.
StoredGameObject AddActive(DataFile& file, std::string_view name, const Vector3f& position)
{
    const StoredGameObject object = file.AddGameObject(name, {.position = position});
    object.object.Set("m_IsActive", true);
    return object;
}

/// A camera over a floor, two particle systems that use every stored field, a line and a trail.
void AddLevel(DataFile& file)
{
    // The shader goes in first because the material stores a reference to it; the material in turn
    // has to exist before the four renderers that append it.
    const StoredReference shader = file.Add(ClassID::Shader)
                                       .Set("m_Name", "Tinted")
                                       .Set("m_Script", "Shader \"Tinted\" { SubShader { Pass { "
                                                        "BindChannels { Bind \"vertex\", vertex Bind "
                                                        "\"color\", color } } } }");
    const StoredReference material = file.Add(ClassID::Material).Set("m_Name", "Tinted").Set("m_Shader", shader);

    const StoredGameObject camera = AddActive(file, "Camera", {0, 1, -10});
    camera.AddComponent(ClassID::Camera);
    // The box is 1 high around y = -0.5, so its top lies at -0.5 + 0.5 = 0, two units below
    // Sparks.
    AddActive(file, "Floor", {0, -0.5f, 0}).AddComponent(ClassID::BoxCollider).Set("m_Size", Vector3f(20, 1, 20));

    const StoredGameObject sparks = AddActive(file, "Sparks", {0, 2, 0});
    sparks.AddComponent(ClassID::EllipsoidParticleEmitter)
        .Set("minEmission", 100)
        .Set("maxEmission", 200)
        .Set("rndVelocity", Vector3f(1, 1, 1))
        .Set("tangentVelocity", Vector3f(1, 2, 3))
        .Set("m_MinEmitterRange", 0.5f);
    sparks.AddComponent(ClassID::ParticleAnimator)
        .Set("force", Vector3f(0, -9.8f, 0))
        .Set("rndForce", Vector3f(1, 1, 1))
        .Set("damping", 0.9f)
        .Set("sizeGrow", 0.5f)
        .Set("localRotationAxis", Vector3f(0, 1, 0))
        .Set("autodestruct", true);
    sparks.AddComponent(ClassID::WorldParticleCollider).Set("m_SendCollisionMessage", true);
    StoredObject& sorted = sparks.AddComponent(ClassID::ParticleRenderer)
                               .Set("m_StretchParticles", 2)
                               .Set("UV Animation.x Tile", 4)
                               .Set("UV Animation.y Tile", 2)
                               .Set("UV Animation.cycles", 3.0f);
    sorted["m_Materials"].Append(material);

    // Covers settings that Sparks leaves alone or sets otherwise: one shot, not in world space, 3
    // instead of 2 for m_StretchParticles, and an animator with its defaults.
    const StoredGameObject streaks = AddActive(file, "Streaks", {2, 1, 0});
    streaks.AddComponent(ClassID::EllipsoidParticleEmitter)
        .Set("m_OneShot", true)
        .Set("Simulate in Worldspace?", false)
        .Set("maxEmission", 40)
        .Set("localVelocity", Vector3f(0, 3, 0));
    streaks.AddComponent(ClassID::ParticleAnimator);
    StoredObject& stretched =
        streaks.AddComponent(ClassID::ParticleRenderer).Set("m_StretchParticles", 3).Set("m_VelocityScale", 0.5f);
    stretched["m_Materials"].Append(material);

    StoredObject& line = AddActive(file, "Line", {}).AddComponent(ClassID::LineRenderer);
    line["m_Positions"].Append(Vector3f(0, 0, 0));
    line["m_Positions"].Append(Vector3f(1, 2, 3));
    line["m_Positions"].Append(Vector3f(-1, 0, 2));
    line["m_Materials"].Append(material);

    StoredObject& trail = AddActive(file, "Trail", {1, 1, 1})
                              .AddComponent(ClassID::TrailRenderer)
                              .Set("m_Autodestruct", true)
                              .Set("m_MinVertexDistance", 0.0f);
    trail.Set("m_Colors.m_Color[4]", ColorRGBA32(1, 2, 3, 4));
    trail["m_Materials"].Append(material);
}

bool WriteLevels(const fs::path& corpus)
{
    const HeadlessEngine engine;
    // Counts across both loops, so that no level overwrites another: 0 and 1 are little endian
    // with and without type trees, 2 and 3 big endian in the same order.
    int formNumber = 0;
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian})
        for (const bool hasTypeTrees : {true, false}) {
            GameData game;
            AddLevel(game.AddFile("Particles-" + std::to_string(formNumber++)));
            if (!game.Write(corpus.string(), {.byteOrder = order, .hasTypeTrees = hasTypeTrees}))
                return false;
        }
    return true;
}

/// The sample's files whole, whose crystals sparkle and whose wisps trail.
bool WriteSample(const fs::path& corpus)
{
    const BuiltSample sample;
    // Without this check an unbuilt sample would pass for a success: its file list is empty, and
    // CopySerializedFiles returns true when it has nothing to copy.
    if (!sample.IsBuilt())
        return false;
    return sample.CopySerializedFiles(corpus);
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments,
                          [](const fs::path& corpus) { return WriteLevels(corpus) && WriteSample(corpus); });
}
