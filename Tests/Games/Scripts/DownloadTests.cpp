/*
 * Serves archives, texts, pictures, sound and film from a local HTTP server to scripts that
 * download them. The helpers build each body in memory, and the scripts learn the server's address
 * through a stored field, so the server has to exist before the game is built. The second test
 * plays two games from one home to show what the download cache keeps between runs.
 */
#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/Movies/MovieFixtures.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tests/Support/Web/HttpServer.h"
#include "Tools/DataBuilder/GameData.h"
#include "Tools/DataBuilder/WebArchiveWriter.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

std::string AsText(const std::vector<uint8_t>& bytes)
{
    // The size is passed along, so zero bytes inside binary data do not end the string.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string RedPicture()
{
    // Eight pixels of four bytes fill the 4 by 2 picture, whose rows are 4 * 4 = 16 bytes long.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 8; ++i)
        pixels.insert(pixels.end(), {255, 0, 0, 255});
    std::vector<uint8_t> file;
    EXPECT_TRUE(ConvertImageToPNGBuffer(ImageReference(4, 2, 16, TextureFormat::RGBA32, pixels.data()), file));
    return AsText(file);
}

/// An archive of one bundle whose main asset is a text.
std::string BundleArchive()
{
    GameData downloaded;
    StoredBundle bundle = downloaded.AddBundle("CustomAssetBundle-1");
    const StoredReference note = bundle.file.Add(ClassID::TextAsset).Set("m_Name", "Note").Set("m_Script", "inside");
    bundle.SetMainAsset(note);
    bundle.AddAsset("note", note);
    return AsText(WriteWebArchive(std::vector<WebArchiveFile>{{"CustomAssetBundle-1", bundle.file.Serialize()}}));
}

void ServeTheDownloads(HttpServer& server)
{
    // The same bytes go out under two paths, so that two addresses lead to one identical bundle.
    const std::string bundle = BundleArchive();
    server.Serve("/bundle.vorna3d", {.body = bundle});
    server.Serve("/same.vorna3d", {.body = bundle});
    server.Serve("/level.vorna3d",
                 {.body = AsText(WriteWebArchive(std::vector<WebArchiveFile>{{"level0", {1, 2, 3}}}))});
    server.Serve("/text", {.body = "hello"});
    server.Serve("/echo", {.echoRequest = true});
    server.Redirect("/moved", "/text");
    server.Serve("/picture.png", {.body = RedPicture()});
    server.Serve("/cut", {.body = std::string(5000, 'x'), .holdAfter = 100, .cut = true});
    server.Serve("/held", {.body = std::string(5000, 'x'), .holdAfter = 100});
    const std::string tone = AsText(EncodeOggVorbis(MakeTone(440, 44100, 1, 10), 44100, 1));
    // Multiplies before dividing, so that the fraction is not lost: 1000 bytes would give 750.
    server.Serve("/tone.ogg", {.body = tone, .holdAfter = tone.size() * 3 / 4});
    // A fine pattern that moves, so that the movie is larger than what a player needs before it begins.
    const auto pattern = [](int32_t frame, int32_t x, int32_t y) {
        // Brightness runs from 16 to 16 + 219 = 235 and so fits a byte, and 128 in both colour
        // channels makes it grey. In frame 1 at x = 3, y = 5 it is 16 + (11 ^ 5) = 30. Each frame
        // shifts the pattern by 8 pixels.
        return YUVColor{static_cast<uint8_t>(16 + ((x + 8 * frame) ^ y) % 220), 128, 128};
    };
    const std::string movie = AsText(EncodeMovie(
        {.pictureWidth = 128, .pictureHeight = 128, .framesPerSecond = 4, .frameCount = 120, .color = pattern}));
    // Checks the part sent before the hold, not the whole movie: with the rounding down, the file
    // needs at least 21847 bytes.
    EXPECT_GT(movie.size() * 3 / 4, 16384u);
    server.Serve("/movie.ogv", {.body = movie, .holdAfter = movie.size() * 3 / 4});
}

TEST(Downloads, ReachScriptsAsTheyArrive)
{
    HttpServer server;
    ServeTheDownloads(server);
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/Downloads.cs");
    game.testBehaviour.fields.AddField({"server", server.Url("")});
    game.Play({"-batchmode"});
}

TEST(Downloads, StayInTheCacheForTheNextRun)
{
    const PrivateHome home;
    // A writer that still holds its temporary folder keeps it through the player's cleaning.
    const std::string temporary = home.GetFolder() / "cache/Vorna/Web Player/Cache/Temp";
    const std::string held = temporary + "/held";
    ASSERT_TRUE(CreateDirectoryRecursive(held) && CreateDirectoryRecursive(temporary + "/left"));
    File lock;
    // The open file belongs to the whole test, so the lock is held through both runs. The folder
    // "left" gets no such file.
    ASSERT_TRUE(lock.Open(held + "/__lock", FileMode::Write));

    for (const char* run : {"first", "second"}) {
        HttpServer server;
        server.Serve("/dir/Bundle.vorna3d", {.body = BundleArchive()});
        const std::string url = server.Url("");
        // The address is taken before the server stops, so the second script asks at a place where
        // this server no longer answers and depends on what the first run stored.
        if (std::string_view(run) == "second")
            server.Stop();
        // Each run is a game of its own, played from the same home.
        DeleteFileOrDirectory(home.GetFolder() / "game");
        ScriptGame game(home, "Scripts/Stored/CachedDownloads.cs");
        game.testBehaviour.fields.AddField({"server", url});
        game.testBehaviour.fields.AddField({"run", std::string(run)});
        game.Play({"-batchmode"});
        // Counted in the first run only, as the second run's server is stopped before its game
        // starts.
        if (std::string_view(run) == "first")
            EXPECT_EQ(server.GetRequests().size(), 5u);
    }
    EXPECT_TRUE(IsDirectoryCreated(held));
    EXPECT_FALSE(IsDirectoryCreated(temporary + "/left"));
}

} // namespace
} // namespace Vorna
