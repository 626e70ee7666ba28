/*
 * Stores a movie and an AudioClip linked to it in a game data file, destroys the original and gets
 * the movie back through the persistent manager by file name and path id. The loaded copy must
 * have its loop flag, width and clip, and must play.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Tests/Runtime/Movie/MovieTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
namespace {

class StoredMovies : public MovieTestFixture {
protected:
    // Members are built before this body runs, so the folder already exists when the base path is
    // formed from it.
    StoredMovies() { SetBasePath(folder / "Data"); }

    TemporaryFolder folder;
    PlayerPersistentManager manager;
    GameData game;
    DataFile& file = game.AddFile("movies");
};

TEST_F(StoredMovies, LoadWithTheirLoopFlagAndTheClipOfTheirSound)
{
    MovieDescription description = NumberedFrames(2);
    description.audioChannels = 1;
    const StoredReference clip = file.Add(ClassID::AudioClip);
    MovieTexture& original = MakeObject<MovieTexture>();
    original.SetMovieData(EncodeMovie(description));
    const StoredReference stored = file.Add(original).Set("m_Loop", true).Set("m_AudioClip", clip);
    ASSERT_TRUE(game.Write(GetBasePath()));
    // With the original gone, the checks below can only see the copy read from disk.
    DestroyObject(&original);

    MovieTexture& movie = *PPtr<MovieTexture>(manager.GetInstanceIDForPathID(stored.fileName, stored.pathID));
    EXPECT_TRUE(movie.IsLoaded());
    EXPECT_TRUE(movie.GetLoop());
    EXPECT_EQ(movie.GetDataWidth(), 16);
    AudioClip* sound = movie.GetAudioClip();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetMoviePlayback(), &movie.GetPlayback());
    EXPECT_EQ(sound->GetChannelCount(), 1);
    EXPECT_EQ(movie.GetStorageMemorySize(), static_cast<int64_t>(EncodeMovie(description).size()));

    movie.Play();
    for (int32_t step = 0; step < 8; ++step)
        Advance(0.1);
    EXPECT_THAT(TakeShownFrames(16), testing::ElementsAre(0));
    TakeLog();
}

} // namespace
} // namespace Vorna
