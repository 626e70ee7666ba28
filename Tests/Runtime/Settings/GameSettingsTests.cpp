/*
 * Checks how stored build, player and quality settings become usable values after loading. Tests
 * put raw values into a settings object, call OnAfterLoad and read the corrected result. The
 * fixture is itself the quality host: the settings code calls back into it, and it records these
 * calls as strings in `applied`. Preferences live in a temporary folder, since XDG_CONFIG_HOME is
 * redirected before the store opens.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using namespace std::string_view_literals;

class GameSettings : public EngineFixture, protected QualityHost {
protected:
    GameSettings()
    {
        PlayerPrefs::Open("Acme", "Racer");
        SetQualityHost(this);
    }

    ~GameSettings() override
    {
        // Runs before the members are destroyed, so the store closes while its folder still exists
        // and no host pointer to a dead object stays behind.
        SetQualityHost(nullptr);
        PlayerPrefs::Close();
    }

    void SetAnisotropicMode(int32_t mode) override { applied.push_back(FormatString("aniso %d", mode)); }
    void SetMasterTextureLimit(int32_t limit) override { applied.push_back(FormatString("limit %d", limit)); }
    void RequestDisplayRebuild() override { applied.emplace_back("display"); }
    std::vector<std::string> TakeApplied() { return std::exchange(applied, {}); }

    TemporaryFolder folder;
    ScopedEnvironment preferences{"XDG_CONFIG_HOME", folder.GetPath()};
    std::vector<std::string> applied;
};

// Two digits hold the major version, one the minor, one the patch, a nibble the release letter and
// three digits the build. So 2.6.1f3 gives 02, 6, 1, 8 and 003. A missing letter counts as f, and
// the fourth digit of 1234 is dropped.
TEST(Version, PacksADigitToANibble)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"1.6.0", 0x01608000},
        {"2.6.1f3", 0x02618003},
        {"2.6.0a1", 0x02604001},
        {"2.6", 0x02608000},
        {"2.", 0x02008000},
        {"3D7", 0x03002007},
        {"10.1.2b12", 0x10126012},
        {"2.1x1234", 0x02100123},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ParseVersion(text), number) << text;
}

TEST_F(GameSettings, LevelsAreFoundByIndexAndByName)
{
    // A little-endian count, then strings stored as length, bytes and zero padding to a multiple
    // of four: 13 bytes get 3 zeros. The last length ends in the full escape \000, so the 2 that
    // follows it stays a character of the version.
    constexpr std::string_view kStored = "\2\0\0\0"
                                         "\x0D\0\0\0UI/Menu.scene\0\0\0"
                                         "\6\0\0\0Game.x\0\0"
                                         "\7\0\0\0002.6.1f3\0"sv;
    BuildSettings& build = GetBuildSettings();
    build.OnAfterLoad(LoadMode::FromDisk);
    EXPECT_EQ(build.GetLevelCount(), 1);
    EXPECT_EQ(build.GetLevelPathByIndex(0), "mainData");

    ReadObjectFromBytes(build, std::vector<uint8_t>(kStored.begin(), kStored.end()));
    build.OnAfterLoad(LoadMode::FromDisk);
    EXPECT_EQ(build.GetVersionNumber(), 0x02618003);
    EXPECT_EQ(build.GetLevelName(0), "Menu");
    EXPECT_EQ(build.GetLevelIndexByName("GAME"), 1);
    // Index 0 is mainData, so the level at index 1 has the path level0.
    EXPECT_EQ(build.GetLevelPathByName("game"), "level0");
    EXPECT_EQ(build.GetLevelPathByName("UI/Menu"), "");
    for (const int32_t outside : {-1, 2})
        EXPECT_EQ(build.GetLevelName(outside) + build.GetLevelPathByIndex(outside), "");
}

TEST_F(GameSettings, NamesThatSayNothingAreReplaced)
{
    SetBasePath("/games/Racer_Data");
    PlayerSettings& player = GetPlayerSettings();
    for (const auto& [stored, used] :
         {std::pair{"", "Racer_Data"}, {"VornaPlayer", "Racer_Data"}, {"Rally", "Rally"}}) {
        player.companyName.clear();
        player.productName = stored;
        player.OnAfterLoad(LoadMode::FromDisk);
        EXPECT_EQ(player.companyName, "YourCompanyName");
        EXPECT_EQ(player.productName, used);
    }
}

TEST_F(GameSettings, OnlyUnknownAspectRatiosFollowOthers)
{
    PlayerSettings& player = GetPlayerSettings();
    for (const bool others : {false, true}) {
        player.supportedAspectRatios = {others, true, false, false, true};
        EXPECT_TRUE(player.IsAspectRatioSupported(1366, 768));
        // 1.29 is 0.040 from 5:4 and 0.043 from 4:3, so matching just the nearest ratio would pick
        // the disabled 5:4.
        EXPECT_TRUE(player.IsAspectRatioSupported(1290, 1000)) << "near both 4:3 and 5:4";
        EXPECT_FALSE(player.IsAspectRatioSupported(1280, 1024));
        EXPECT_EQ(player.IsAspectRatioSupported(2560, 1080), others);
        EXPECT_EQ(player.IsAspectRatioSupported(640, 0), others);
    }
}

TEST_F(GameSettings, TheRememberedQualityLevelIsClampedAndApplied)
{
    QualitySettings& quality = GetQualitySettings();
    for (const auto& [stored, used] : {std::pair{9, 5}, {2, 2}, {-1, 0}}) {
        PlayerPrefs::SetInt("VornaGraphicsQuality", stored);
        // Emptied in each round, so the final check sees the calls for level 0 alone, which is
        // what -1 is clamped to.
        applied.clear();
        quality.OnAfterLoad(LoadMode::FromDisk);
        EXPECT_EQ(quality.GetCurrentIndex(), used);
    }
    EXPECT_THAT(applied, ElementsAre("aniso 0", "limit 1"));
}

TEST_F(GameSettings, TheDisplayIsRebuiltOnlyWhenAskedAndNeeded)
{
    QualitySettings& quality = GetQualitySettings();
    quality.SetCurrentIndex(4, true);
    EXPECT_THAT(TakeApplied(), ElementsAre("aniso 2", "limit 0", "display"));
    quality.SetCurrentIndex(5, true);
    EXPECT_THAT(TakeApplied(), ElementsAre("aniso 2", "limit 0"));
    // Level 5 is the highest, so this index reaches no host method.
    quality.SetCurrentIndex(6, true);
    EXPECT_THAT(TakeApplied(), ElementsAre());
    quality.SetCurrentIndex(2, false);
    EXPECT_THAT(TakeApplied(), ElementsAre("aniso 1", "limit 0"));
    EXPECT_EQ(PlayerPrefs::GetInt("VornaGraphicsQuality"), 2);
}

TEST_F(GameSettings, StoredQualityValuesAreBroughtIntoRange)
{
    QualitySettings& quality = GetQualitySettings();
    for (const auto& [stored, used] : {std::pair{0, 1}, {3, 2}, {7, 4}}) {
        // Positional, in the same field order as FieldsAre below. The varying value ends as 1, 2
        // or 4: 3 falls to 2, 7 falls to 4 and 0 rises to 1. The -5 and the 99 pass unchanged.
        quality.EditCurrent() = {-2, ShadowQuality{9}, 9, 9, -5, stored, 9, -1, 99, false, false};
        quality.OnAfterLoad(LoadMode::FromDisk);
        EXPECT_THAT(quality.GetCurrent(),
                    testing::FieldsAre(0, ShadowQuality::HardAndSoft, 2, 4, -5, used, 3, 0, 99, false, false));
    }
}

} // namespace
} // namespace Vorna
