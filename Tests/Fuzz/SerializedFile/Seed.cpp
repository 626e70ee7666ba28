#include "Runtime/Camera/Flares/Flare.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

/// A new mesh is empty, and would lead the fuzzer into none of the unpacking.
void AddTriangle(DataFile& file, MeshCompression compression)
{
    file.Add<Mesh>([&](Mesh& mesh) {
        mesh.SetMeshCompression(compression);
        mesh.SetVertices({{Vector3f::kXAxis, Vector3f::kYAxis, Vector3f::kZAxis}});
        mesh.SetTriangles({{0, 1, 2}});
        mesh.RecalculateNormals();
        mesh.SetUV({{{0, 0}, {1, 0}, {0, 1}}});
        mesh.SetBoneWeights(std::vector<BoneInfluence>(3, {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}}));
    });
}

/// Fonts with glyphs above and below 255, pair kerning and grid counts, and the texts that read them: new ones are
/// empty, and would lead the fuzzer into none of the lookups.
void AddTexts(DataFile& file)
{
    for (const bool isGrid : {false, true}) {
        file.Add<Font>([&](Font& font) {
            font.SetLayout(
                {.asciiStartOffset = isGrid ? 32 : 0,
                 .countX = 16,
                 .countY = 8,
                 .lineSpacing = 16,
                 .perCharacterKerning = {{'A', 0.5f}},
                 .characters = {{.index = 'A', .uv = {0, 0, 0.5f, 0.5f}, .vert = {0, -2, 8, -10}, .width = 9},
                                {.index = 300, .vert = {1, -1, 6, -9}, .width = 7},
                                {.index = -1, .width = 3}},
                 .kerningPairs = {{'A', 'V', -2}, {'V', 'A', -1}},
                 .gridFont = isGrid});
        });
    }
    const StoredGameObject root = file.AddGameObject("Texts");
    root.object.Set("m_IsActive", true);
    root.AddComponent(ClassID::TextMesh).Set("m_Text", std::string("AV\tA\nV"));
    root.AddComponent(ClassID::GUIText).Set("m_Text", std::string("VA A"));
}

/// Flares of each layout with elements of every kind, images beyond their layout among them, and the lens flares and
/// lights that show them: a new flare has a single element, and no component would name it.
void AddFlares(DataFile& file)
{
    const StoredReference texture = file.Add(ClassID::Texture2D);
    const StoredGameObject root = file.AddGameObject("Flares");
    root.object.Set("m_IsActive", true);
    for (const int32_t layout : {0, 1, 3, 9}) {
        StoredObject& flare =
            file.Add<Flare>([&](Flare& made) {
                    made.SetTextureLayout(layout);
                    made.SetElements({{.m_ImageIndex = 0, .m_Rotate = true},
                                      {.m_ImageIndex = 2, .m_Position = 1.5f, .m_Zoom = false},
                                      {.m_ImageIndex = 40, .m_Position = -1, .m_UseLightColor = false}});
                })
                .Set("m_FlareTexture", texture);
        root.AddChild("Point").AddComponent(ClassID::LensFlare).Set("m_Flare", flare);
        root.AddChild("Directional").AddComponent(ClassID::LensFlare).Set("m_Flare", flare).Set("m_Directional", true);
        root.AddChild("Sun")
            .AddComponent(ClassID::Light)
            .Set("m_Type", static_cast<int32_t>(LightType::Directional))
            .Set("m_Flare", flare);
    }
}

/// A small file for each class, in several forms.
bool WriteClasses(const fs::path& corpus)
{
    const HeadlessEngine engine;
    const FileOptions forms[] = {
        {}, {.hasTypeTrees = false}, {.version = 3}, {.version = 5, .byteOrder = ByteOrder::BigEndian}};
    int formNumber = 0;
    for (const FileOptions& form : forms) {
        GameData game;
        for (const ClassID classID : CollectDerivedClassIDs(ClassID::Object, ClassFilter::OnlyConcrete)) {
            DataFile& file = game.AddFile(FormatString("%s-%d", ClassIDToName(classID).c_str(), formNumber));
            if (!IsDerivedFromClassID(classID, ClassID::Component)) {
                file.Add(classID);
                continue;
            }
            const StoredGameObject root = file.AddGameObject("Root");
            root.object.Set("m_IsActive", true);
            root.AddComponent(classID);
            root.AddChild("Child");
        }
        DataFile& meshes = game.AddFile(FormatString("Triangles-%d", formNumber));
        AddTriangle(meshes, MeshCompression::Off);
        AddTriangle(meshes, MeshCompression::High);
        AddTexts(game.AddFile(FormatString("Texts-%d", formNumber)));
        AddFlares(game.AddFile(FormatString("Flares-%d", formNumber)));
        if (!game.Write(corpus.string(), form))
            return false;
        ++formNumber;
    }
    return true;
}

/// The sample's files whole, as the player reads them. Most are larger than the fuzzer's inputs, so each object also
/// gets a file of its own; its references lead into the files of the others.
bool WriteSample(const fs::path& corpus)
{
    const BuiltSample sample;
    if (!sample.IsBuilt())
        return false;
    if (!sample.CopySerializedFiles(corpus))
        return false;
    GameData objects;
    sample.VisitObjects([&](const SampleObject& stored) { objects.AddFile(stored.GetSeedName()).Add(stored.object); });
    return objects.Write(corpus.string());
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments,
                          [](const fs::path& corpus) { return WriteClasses(corpus) && WriteSample(corpus); });
}
