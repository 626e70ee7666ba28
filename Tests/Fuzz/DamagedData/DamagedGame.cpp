/*
 * Makes a sample game, chooses a damage from a variation's number, copies the game with that
 * damage and judges how the player copes with the copy. PlanDamage and CopyDamaged share no state:
 * both seed their own generator with the number, so the same number on the same files repeats the
 * same damage. Problems are reported as GoogleTest failures instead of return values, so a caller
 * outside a test has to ask for them with HasFailure.
 */
#include "Tests/Fuzz/DamagedData/DamagedGame.h"

#include "Platform/System/File.h"
#include "Samples/Data/SampleGame.h"
#include "Tests/Support/Game/TestGame.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Packer/GameFolder.h"

#include <csignal>
#include <random>

#include <gmock/gmock.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogName = "output_log.txt";
/// Bytes that a corruption overwrites, at most.
constexpr int32_t kMostCorruptedBytes = 16;
// The highest kind that PlanDamage can draw; a kind added after it in the enum is not drawn until
// this names it.
constexpr int32_t kLastKind = static_cast<int32_t>(DataDamage::Kind::Corrupted);

std::string Damage(std::string contents, DataDamage::Kind kind, std::mt19937& random)
{
    // With no bytes, size() - 1 would wrap around to the largest size_t, so an empty file stays as
    // it is.
    if (contents.empty())
        return contents;
    if (kind == DataDamage::Kind::CutShort) {
        // The new length is at most one less than the old, so something is always lost: 1000 bytes
        // become 0 to 999.
        contents.resize(std::uniform_int_distribution<size_t>(0, contents.size() - 1)(random));
        return contents;
    }
    std::uniform_int_distribution<size_t> position(0, contents.size() - 1);
    std::uniform_int_distribution<int32_t> byte(0, 255);
    // The number of writes is drawn once, before the loop. Positions may repeat, so it is an upper
    // limit for the bytes that change; the length never does.
    for (int32_t i = std::uniform_int_distribution<int32_t>(1, kMostCorruptedBytes)(random); i > 0; --i)
        contents[position(random)] = static_cast<char>(byte(random));
    return contents;
}

} // namespace

bool IsTrustedCode(const fs::path& file)
{
    // The first part of the relative path, "lib" for "lib/Scripts.dll". The path must not be
    // empty, as begin() is dereferenced.
    const std::string top = file.begin()->string();
    return top == "lib" || top == "etc" || file.extension() == ".dll";
}

std::vector<fs::path> ListDataFiles(const fs::path& data)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        if (entry.is_regular_file() && entry.path().filename() != kLogName)
            files.push_back(entry.path().lexically_relative(data));
    }
    // Directory iteration has no specified order. Sorting ties a variation's number to the same
    // file on each run.
    std::ranges::sort(files);
    return files;
}

void BuildSampleGame(const fs::path& folder)
{
    const GameFolder game{folder};
    GameData data;
    // A failed ASSERT leaves only this function, and the folder then holds an unfinished game.
    const std::optional<GameScripts> scripts = GameScripts::Compile(data, game.GetData(), Sample::ListScripts());
    ASSERT_TRUE(scripts) << "The sample's scripts do not compile";
    Sample::AddGame(data, *scripts);
    ASSERT_TRUE(Sample::WriteGame(data, game.GetData()));
    game.InstallRuntime();
    game.InstallPlayer();
}

std::string DataDamage::Describe() const
{
    // Indexed by the kind's number, so the order must follow the enum.
    constexpr const char* kKinds[] = {"missing", "cut short", "corrupted"};
    return file.string() + " " + kKinds[static_cast<int32_t>(kind)];
}

DataDamage PlanDamage(const fs::path& intactGame, uint32_t variation)
{
    std::vector<fs::path> trusted, data;
    for (fs::path& file : ListDataFiles(GameFolder{intactGame}.GetData()))
        (IsTrustedCode(file) ? trusted : data).push_back(std::move(file));
    // The kind keeps its default, Missing. With three trusted files this covers variations 0 to 2.
    if (variation < trusted.size())
        return {.file = trusted[variation]};
    std::mt19937 random(variation);
    // With three trusted and two other files, variation 6 takes (6 - 3) % 2 = 1, the second of the
    // others. The kind is drawn at random, so coming back to a file can repeat a kind. At least
    // one such file must exist, as their count is the divisor.
    return {.file = data.at((variation - trusted.size()) % data.size()),
            .kind = static_cast<DataDamage::Kind>(std::uniform_int_distribution<int32_t>(0, kLastKind)(random))};
}

void CopyDamaged(const fs::path& intactGame, const fs::path& copy, const DataDamage& damage, uint32_t variation)
{
    // Links are as good as copies for what the player only reads; the damaged file is a copy of its own.
    fs::copy(intactGame, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    const fs::path data = GameFolder{copy}.GetData();
    // The log may be a link to the intact game's log. Without it, an old "Playing " line cannot be
    // taken for this run's.
    fs::remove(data / kLogName);
    // Removing the link first gives the damaged file an identity of its own; writing through the
    // link would change the intact game as well. For a missing file this is the whole damage.
    fs::remove(data / damage.file);
    if (damage.kind != DataDamage::Kind::Missing) {
        std::mt19937 random(variation);
        const std::string intact = ReadWholeFile((GameFolder{intactGame}.GetData() / damage.file).string());
        const std::string damaged = (data / damage.file).string();
        EXPECT_TRUE(WriteStringToFile(Damage(intact, damage.kind, random), damaged)) << "cannot write " << damaged;
    }
}

void ExpectPlaysOrStopsClearly(const fs::path& game, const DataDamage& damage)
{
    const GameFolder folder{game};
    GameProcess player({folder.GetExecutable().string(), "-batchmode", "-silent-crashes"},
                       (folder.GetData() / kLogName).string());
    std::string log;
    // Waits for whichever comes first, the player's end or the line that it plays.
    Eventually([&] {
        const bool hasEnded = !player.IsRunning();
        log = player.GetLog();
        return hasEnded || log.find("Playing ") != std::string::npos;
    });
    // Asked afresh, because a player can end right after it logged that it plays. It is then
    // judged as one that stopped by itself.
    if (player.IsRunning()) {
        // A player that still runs its frames quits cleanly when it is told to; a hung one cannot.
        player.SendSignal(SIGTERM);
        EXPECT_EQ(player.Wait(), EXIT_SUCCESS) << "With " << damage.Describe() << ", it wrote:\n"
                                               << player.GetOutput() << "\nIts log:\n"
                                               << player.GetLog();
        return;
    }
    // Ending unasked with success is a failure too: only exit code 1 passes.
    EXPECT_EQ(player.Wait(), EXIT_FAILURE) << "With " << damage.Describe() << ", it wrote:\n"
                                           << player.GetOutput() << "\nIts log:\n"
                                           << player.GetLog();
    // The sanitizers of an instrumented build also stop the player with exit code 1, and a message.
    for (const std::string& text : {player.GetOutput(), player.GetLog()}) {
        // The first text is part of names such as AddressSanitizer, the second is how
        // UndefinedBehaviorSanitizer starts its reports.
        for (const char* finding : {"Sanitizer", "runtime error:"})
            EXPECT_THAT(text, testing::Not(testing::HasSubstr(finding))) << "With " << damage.Describe() << ":\n"
                                                                         << text;
    }
    // The message must be in the player's output; one in the log alone is not enough.
    EXPECT_THAT(player.GetOutput(), testing::Not(testing::IsEmpty()))
        << "With " << damage.Describe() << ", it stopped without a message";
}

} // namespace Vorna
