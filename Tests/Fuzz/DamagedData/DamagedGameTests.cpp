/*
 * Checks the damage plan, the copying, and the player's reaction to nine chosen damages. The
 * DamagePlan tests use small folders of made-up files and start no player. DamagedSample builds
 * the real sample once for its whole suite, and each of its cases plays a damaged copy of that.
 */
#include "Tests/Fuzz/DamagedData/DamagedGame.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;
using Kind = DataDamage::Kind;

// The cases share one intact game, which works because CopyDamaged unlinks a file before it writes
// the damaged one.
class DamagedSample : public testing::TestWithParam<DataDamage> {
protected:
    static void SetUpTestSuite()
    {
        s_Intact = std::make_unique<TemporaryFolder>();
        BuildSampleGame(*s_Intact / "game");
    }
    // Lets go of the folder when the suite ends instead of during static destruction at exit.
    static void TearDownTestSuite() { s_Intact.reset(); }

    // Valid only between the suite's set-up and tear-down, as it dereferences the pointer.
    static fs::path GetIntactGame() { return *s_Intact / "game"; }

    static inline std::unique_ptr<TemporaryFolder> s_Intact;
};

TEST(DamagePlan, LeavesOutTrustedCodeOnceAndDamagesTheDataEveryWay)
{
    const TemporaryFolder folder;
    // One trusted file for each rule of IsTrustedCode: the lib folder, the etc folder, and a .dll
    // elsewhere. The other two are plain data.
    for (const char* file : {"Game_Data/level0", "Game_Data/lib/Scripts.dll", "Game_Data/etc/mono/config",
                             "Game_Data/vorna/mono-1-vc.dll", "Game_Data/mainData"})
        folder.Write(file, "contents");
    std::set<fs::path> trusted;
    for (uint32_t variation = 0; variation < 3; ++variation) {
        const DataDamage damage = PlanDamage(folder.GetPath(), variation);
        EXPECT_EQ(damage.kind, Kind::Missing) << damage.Describe();
        trusted.insert(damage.file);
    }
    // The set drops repeats, so three names from three variations mean that each file was left out
    // once.
    EXPECT_THAT(trusted, testing::ElementsAre("etc/mono/config", "lib/Scripts.dll", "vorna/mono-1-vc.dll"));

    std::set<std::string> damaged;
    // These 37 variations alternate between the two files, 19 for level0 and 18 for mainData. The
    // kinds are random but seeded by the number, so a shorter range may miss one of the six
    // results.
    for (uint32_t variation = 3; variation < 40; ++variation)
        damaged.insert(PlanDamage(folder.GetPath(), variation).Describe());
    EXPECT_THAT(damaged, testing::ElementsAre("level0 corrupted", "level0 cut short", "level0 missing",
                                              "mainData corrupted", "mainData cut short", "mainData missing"));
}

TEST(DamagePlan, CopiesTheDamageAndLeavesTheIntactGameAlone)
{
    const TemporaryFolder folder;
    const std::string contents(1000, 'x');
    folder.Write("intact/Game_Data/level0", contents);
    folder.Write("intact/Game_Data/mainData", contents);
    CopyDamaged(folder / "intact", folder / "cut", {.file = "level0", .kind = Kind::CutShort}, 1);
    CopyDamaged(folder / "intact", folder / "corrupted", {.file = "level0", .kind = Kind::Corrupted}, 1);
    CopyDamaged(folder / "intact", folder / "missing", {.file = "level0", .kind = Kind::Missing}, 1);

    // A cut leaves at most 999 of the 1000 bytes.
    EXPECT_LT(folder.Read("cut/Game_Data/level0").size(), contents.size());
    EXPECT_NE(folder.Read("corrupted/Game_Data/level0"), contents);
    EXPECT_EQ(folder.Read("corrupted/Game_Data/level0").size(), contents.size());
    EXPECT_FALSE(fs::exists(folder / "missing/Game_Data/level0"));
    EXPECT_EQ(folder.Read("missing/Game_Data/mainData"), contents);
    // Would fail if a damage had been written through a hard link.
    EXPECT_EQ(folder.Read("intact/Game_Data/level0"), contents);
}

TEST_P(DamagedSample, PlaysOrStopsClearly)
{
    const PrivateHome home;
    const TemporaryFolder folder;
    const fs::path copy = folder / "game";
    // The fixed number 7 settles where the cut or the corrupted bytes fall; a missing file does
    // not depend on it.
    CopyDamaged(GetIntactGame(), copy, GetParam(), 7);
    ExpectPlaysOrStopsClearly(copy, GetParam());
}

// The paths are relative to the data folder, so "../Moonlight.vorna3d" lies beside it. PlanDamage
// never picks that file, since it lists only what is inside.
INSTANTIATE_TEST_SUITE_P(, DamagedSample,
                         testing::Values(DataDamage{"mainData", Kind::CutShort},
                                         DataDamage{"mainData", Kind::Corrupted},
                                         DataDamage{"../Moonlight.vorna3d", Kind::Corrupted},
                                         DataDamage{"../Moonlight.vorna3d", Kind::Missing},
                                         DataDamage{"sharedassets0.assets", Kind::CutShort},
                                         DataDamage{"sharedassets0.assets", Kind::Corrupted},
                                         DataDamage{"vorna/vorna default resources", Kind::CutShort},
                                         DataDamage{"lib/Scripts.dll", Kind::Missing},
                                         DataDamage{"lib/VornaEngine.dll", Kind::Missing}),
                         [](const auto& test) {
                             std::string name = test.param.Describe();
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ: "mainData cut short" becomes
                             // "mainData_cut_short".
                             std::ranges::replace_if(name, [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace Vorna
