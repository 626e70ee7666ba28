/*
 * Checks how assets are found by name or by path, and how a text asset treats its bytes. The
 * lookups run on game data that each test writes first, since the entries refer to objects stored
 * there. The text tests need no files and work on an object made in memory.
 */
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Persistence/ResourceManager.h"
#include "Runtime/Persistence/TextAsset.h"
#include "Tests/Runtime/Persistence/StoredScenes.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using Resources = StoredScenes;

TEST_F(Resources, ABuiltinNameGivesItsFirstLoadableEntryOfTheClass)
{
    DataFile& file = game.GetBuiltinResources();
    // No object 902 is stored, though it is registered below, so that entry cannot load.
    file.Add(ClassID::TextAsset, 901);
    AddParcel(file, "second", 903);
    WriteGame();
    manager.SetPathAlias(kBuiltinResourcesName, folder / "Data/vorna/vorna default resources");
    BuiltinResourceManager builtins;
    builtins.InitializeResources();
    builtins.RegisterResource({ClassID::TextAsset, 901, "Thing"});
    builtins.RegisterResource({Parcel::kClassID, 902, "Thing"});
    builtins.RegisterResource({Parcel::kClassID, 903, "Thing"});

    // A base class matches too, and entry 901 was registered first. Names are compared with their
    // case, and a miss logs nothing.
    EXPECT_EQ(builtins.GetResource(ClassID::NamedObject, "Thing"), Load<Object>(BuiltinReference(901)));
    EXPECT_EQ(builtins.GetResource(ClassID::GameObject, "Thing"), nullptr);
    EXPECT_EQ(builtins.GetResource(ClassID::Object, "thing"), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre());

    // Entry 902 fails with a message, and the search goes on to 903.
    EXPECT_EQ(builtins.GetResource(Parcel::kClassID, "Thing")->GetName(), "second");
    builtins.RegisterResource({ClassID::Shader, 6, "Again"});
    EXPECT_THAT(log.Take(), ElementsAre("The resource Thing could not be loaded from the resource file!",
                                        "File ID 6 is registered twice (Again)"));
}

TEST_F(Resources, APathInAnyCaseFindsItsEntriesInStoredOrder)
{
    game.AddResource("props/box", AddParcel(assets, "z"));
    game.AddResource("props/box", AddParcel(assets, "a"));
    // The path asked for is matched in lower case, so an entry stored with capitals is out of
    // reach.
    game.GetManager(ClassID::ResourceManager)["m_Container"].Append("Props/Box", AddParcel(assets, "never found"));
    StartGame();
    std::vector<std::string> names;
    for (const auto& [path, asset] : GetResourceManager().GetPathRange("Props/Box"))
        names.push_back(asset->GetName());
    EXPECT_THAT(names, ElementsAre("z", "a"));
}

TEST_F(Resources, ATextThatIsNoUTF8KeepsOnlyItsPlainCharacters)
{
    // One bad sequence reduces the whole text: in the second case the valid \xC3\xA9 goes as well,
    // and so does \x7F, which the valid first text keeps.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"x\xC3\xA9\x7F\xF0\x9F\x98\x80", "x\xC3\xA9\x7F\xF0\x9F\x98\x80"},
        {"x\xE9y\x7F\xC3\xA9", "xy"},
        {"overlong \xC0\xAF", "overlong "},
        {"surrogate \xED\xA0\x80", "surrogate "},
        {"too high \xF4\x90\x80\x80", "too high "},
        {"cut \xE2\x82", "cut "},
    };
    TextAsset& text = MakeObject<TextAsset>();
    for (const auto& [given, kept] : cases) {
        text.SetScript(given);
        EXPECT_EQ(text.GetScript(), kept);
    }
}

TEST_F(Resources, ATextIsStoredBeforeItsPathAndPadded)
{
    // Little-endian counts: 0, then 5 with "Hello" and three bytes of padding, then 1 with "p" and
    // three more, 24 bytes in all.
    const std::vector<uint8_t> bytes = {0,   0, 0, 0, 5, 0, 0, 0, 'H', 'e', 'l', 'l',
                                        'o', 0, 0, 0, 1, 0, 0, 0, 'p', 0,   0,   0};
    TextAsset& text = MakeObject<TextAsset>();
    ReadObjectFromBytes(text, bytes);
    EXPECT_EQ(text.GetScript(), "Hello");
    EXPECT_EQ(text.GetPathName(), "p");
}

} // namespace
} // namespace Vorna
