/*
 * Plays small generated Theora movies through movie textures on a recording device, and checks
 * which pictures are uploaded, and when. Time moves only by Advance, which steps the clock and
 * then runs the movies' update. Taking the uploads also empties the record, so each check covers
 * what happened since the one before. Frame n of a movie is due at (n + 1) / rate seconds: at 2
 * frames a second, frame 0 comes at 0.5 s and frame 1 at 1 s.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Movie/MovieTestFixture.h"

#include <cstdio>

namespace Vorna {
namespace {

using testing::ElementsAre;

/// Four flat quadrants, told apart by their red, green and blue, in a 21 x 13 picture off the frame's centre.
MovieDescription Quadrants()
{
    MovieDescription description;
    description.pictureWidth = 21;
    description.pictureHeight = 13;
    // Odd offsets with an odd width and height, so the picture neither starts nor ends on the
    // frame's own edges.
    description.pictureX = 5;
    description.pictureY = 7;
    description.frameCount = 2;
    description.framesPerSecond = 2;
    // A grey that none of the quadrants has, so reading outside the picture would show in the
    // colours.
    description.border = {126, 128, 128};
    description.color = [](int32_t, int32_t x, int32_t y) {
        constexpr YUVColor kRed{81, 90, 240}, kGreen{145, 54, 34}, kBlue{41, 240, 110}, kWhite{235, 128, 128};
        return y < 6 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite);
    };
    return description;
}

class MovieTextures : public MovieTestFixture {};

TEST_F(MovieTextures, UploadAnOffCentrePictureRightWayUpWithItsEdgesWidened)
{
    MovieTexture& movie = MakeMovie(Quadrants());
    EXPECT_EQ(movie.GetDataWidth(), 21);
    EXPECT_EQ(movie.GetDataHeight(), 13);
    const RecordedUpload& first = device->textures.at(movie.GetTextureID());
    // Each side is rounded up to a power of two: 21 to 32 and 13 to 16. The UV scale below cuts
    // the unused part off again.
    EXPECT_EQ(std::pair(first.width, first.height), std::pair(32, 16));
    EXPECT_EQ(device->samplers.at(movie.GetTextureID()).filter, TextureFilterMode::Bilinear);
    EXPECT_EQ(movie.GetUVScale(), Vector2f(21.0f / 32.0f, 13.0f / 16.0f));

    movie.Play();
    // The clock reaches 0.6 s, past frame 0 at 0.5 s and short of frame 1 at 1 s, so exactly one
    // upload is expected.
    for (int32_t step = 0; step < 6; ++step)
        Advance(0.1);
    const std::vector<RecordedUpload> frames = TakeFrameUploads();
    ASSERT_EQ(frames.size(), 1u);
    const RecordedUpload& frame = frames[0];
    EXPECT_EQ(frame.texture, movie.GetTextureID());
    EXPECT_EQ(frame.format, TextureFormat::ARGB32);
    EXPECT_EQ(frame.mipLevel, 0);
    // One column and one row more than the picture, because the texture has room for both. They
    // repeat the edge, so that bilinear filtering there does not blend in unset pixels.
    EXPECT_EQ(*frame.region, (DeviceRect{0, 0, 22, 14}));
    ASSERT_EQ(frame.pixels.size(), 22u * 14u * 4u);

    // Well inside each quadrant the colours are those of the tables, give or take the codec's loss. The top left is
    // red.
    const auto colorAt = [&](int32_t x, int32_t y) {
        // Rows are stored from the bottom up, and y counts from the picture's top: y = 0 is row
        // 12, and y = -1 is row 13, the spare one.
        const uint8_t* pixel = &frame.pixels[static_cast<size_t>(((12 - y) * 22 + x) * 4)];
        return std::array<int32_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]};
    };
    const auto near = [](std::array<int32_t, 3> rgb) {
        const auto channel = [](int32_t value) {
            return testing::AllOf(testing::Ge(value - 16), testing::Le(value + 16));
        };
        return ElementsAre(255, channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
    };
    // The steps of 12 and 8 move each point into the neighbouring quadrants, which meet at x = 10
    // and y = 6: (6, 3) becomes (18, 3), (6, 11) and (18, 11).
    for (const auto [x, y] : {std::pair{2, 2}, {6, 3}}) {
        EXPECT_THAT(colorAt(x, y), near({254, 0, 0})) << x << ", " << y;
        EXPECT_THAT(colorAt(x + 12, y), near({0, 255, 1})) << x << ", " << y;
        EXPECT_THAT(colorAt(x, y + 8), near({0, 0, 255})) << x << ", " << y;
        EXPECT_THAT(colorAt(x + 12, y + 8), near({254, 254, 254})) << x << ", " << y;
    }
    // The row above the picture's top repeats it, and so does the column right of its last one.
    for (int32_t x = 0; x < 22; ++x)
        EXPECT_EQ(colorAt(x, -1), colorAt(x, 0)) << x;
    // Starts at -1 to take in the corner where the spare row and the spare column meet.
    for (int32_t y = -1; y < 13; ++y)
        EXPECT_EQ(colorAt(21, y), colorAt(20, y)) << y;
}

TEST_F(MovieTextures, SizeTheirTextureAndFrameBufferFromThePicture)
{
    struct Case {
        int32_t width, height, textureWidth, textureHeight, rowLength, rowCount;
        Vector2f uvScale;
    };
    // A side that already fills its texture gets no spare row or column: 256 stays 256, while 320
    // in 512 becomes 321. In the last case the width of 1 is full, but the height of 5 in 8 leaves
    // room for a sixth row. The scale is picture over texture, as in 320 / 512 = 0.625.
    constexpr Case kCases[] = {
        {320, 240, 512, 256, 321, 241, {0.625f, 0.9375f}},
        {256, 256, 256, 256, 256, 256, {1.0f, 1.0f}},
        {1, 5, 1, 8, 1, 6, {1.0f, 0.625f}},
    };
    for (const Case& c : kCases) {
        MovieTexture& texture = MakeObject<MovieTexture>();
        // Called directly, without movie data, so that sizes can be tested without encoding a
        // movie for each.
        texture.InitVideoMemory(c.width, c.height);
        const RecordedUpload& upload = device->textures.at(texture.GetTextureID());
        EXPECT_EQ(std::pair(upload.width, upload.height), std::pair(c.textureWidth, c.textureHeight)) << c.width;
        const VideoFrameBuffer buffer = texture.GetFrameBuffer();
        EXPECT_EQ(std::pair(buffer.rowLength, buffer.rowCount), std::pair(c.rowLength, c.rowCount)) << c.width;
        EXPECT_EQ(texture.GetUVScale(), c.uvScale) << c.width;
        // Opaque black, from the spare row on.
        EXPECT_THAT(std::span(buffer.bytes).first(8), ElementsAre(255, 0, 0, 0, 255, 0, 0, 0));
    }
}

TEST_F(MovieTextures, ShowEveryFrameInOrderOnTheVideoClockThroughAStall)
{
    MovieTexture& movie = MakeMovie(NumberedFrames(8));
    movie.Play();
    // The first reading of the clock gives 0.1 s; from then on the readings fall between the frames' times.
    Advance(0.1);
    // Half a step puts the later readings at 0.15, 0.25 and so on, so that rounding cannot decide
    // whether a frame due at a multiple of 0.5 s has come.
    Advance(0.05);
    for (int32_t step = 0; step < 22; ++step)
        Advance(0.1);
    // The clock stands at 2.35 s, and frames 0 to 3 were due from 0.5 s to 2 s.
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(0, 1, 2, 3));

    // Five seconds without a frame count as a tenth of one: frame 4, due at 2.5 s, waits for the next tenth.
    Advance(5.0);
    EXPECT_THAT(TakeShownFrames(16), testing::IsEmpty());
    // The stall took the movie to 2.45 s, and this step takes it to 2.55 s, past frame 4.
    Advance(0.1);
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(4));
    for (int32_t step = 0; step < 40; ++step)
        Advance(0.1);
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(5, 6, 7));
}

TEST_F(MovieTextures, DropFramesThatAreLateWhenTheyAreDecoded)
{
    // 35 frames a second read every 0.07 s: at 0.1 frames 0 to 2 have passed and frame 3 (0.114) waits; at 0.17 it is
    // shown; at 0.24 frames 4 to 7 have passed and frame 8 (0.257) waits, shown at 0.31; the rest has passed at 0.38.
    MovieTexture& movie = MakeMovie(NumberedFrames(12, 35));
    movie.Play();
    Advance(0.1);
    // A step that shows a frame does not decode the next ones. Otherwise frame 10, due at 0.314 s,
    // would be waiting after the step at 0.31 s and would be shown at 0.38 s.
    for (int32_t step = 0; step < 4; ++step)
        Advance(0.07);
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(3, 8));
}

TEST_F(MovieTextures, StayAtTheirEndUntilStoppedUnlessTheyLoop)
{
    MovieTexture& movie = MakeMovie(NumberedFrames(3));
    MovieTexture& looping = MakeMovie(NumberedFrames(3), true);
    const auto shownFrames = [&](MovieTexture& texture) {
        std::vector<int32_t> frames;
        for (const RecordedUpload& upload : TakeFrameUploads()) {
            // Both movies upload to the same device, so this also proves that the one not under
            // test stays still.
            EXPECT_EQ(upload.texture, texture.GetTextureID());
            frames.push_back(FrameNumberFromGrey(RedAt(upload, 16, 0, 0)));
        }
        return frames;
    };
    const auto playFor = [&](MovieTexture& texture, int32_t steps) {
        Advance(0.1);
        Advance(0.05);
        for (int32_t step = 0; step < steps; ++step)
            Advance(0.1);
        return shownFrames(texture);
    };

    movie.Play();
    // The clock runs to 3.15 s, well past the last frame at 1.5 s, so the movie has ended by
    // itself.
    EXPECT_THAT(playFor(movie, 30), ElementsAre(0, 1, 2));
    EXPECT_FALSE(movie.IsPlaying());
    // Play alone does not rewind: a movie at its end shows nothing more and is soon not playing
    // again.
    movie.Play();
    EXPECT_THAT(playFor(movie, 10), testing::IsEmpty());
    EXPECT_FALSE(movie.IsPlaying());
    movie.Stop();
    movie.Play();
    // Stop has set the movie back to its start, so 0.75 s of play shows frame 0 again.
    EXPECT_THAT(playFor(movie, 6), ElementsAre(0));
    // The first movie must be still before the looping one plays, or its uploads would fail the
    // texture check in shownFrames.
    movie.Stop();

    looping.Play();
    const std::vector<int32_t> looped = playFor(looping, 40);
    ASSERT_GE(looped.size(), 4u);
    // Frame 0 follows frame 2 without a new Play. How many more frames fit into the time is left
    // open.
    EXPECT_THAT(std::span(looped).first(4), ElementsAre(0, 1, 2, 0));
    EXPECT_TRUE(looping.IsPlaying());
}

TEST_F(MovieTextures, AreLeftAloneByTheFrameUntilTheirAfterLoadCall)
{
    // As the loader thread makes it: no list is joined before the main thread's after-load call.
    MovieTexture& movie = dynamic_cast<MovieTexture&>(
        *CreateObjectFromClassID(MovieTexture::kClassID, 30002, ObjectCreationMode::CreateUnregistered));
    movie.RegisterInstanceID();
    movie.SetMovieData(EncodeMovie(NumberedFrames(2)));
    movie.Play();
    // The movie claims to be playing but is on no list yet, so neither this call nor the updates
    // below reach it, and it uploads nothing.
    VideoTexture::PauseAll();
    EXPECT_TRUE(movie.IsPlaying());
    Advance(0.1);
    Advance(1.0);
    EXPECT_THAT(TakeFrameUploads(), testing::IsEmpty());

    // MakeMovie includes the after-load call, so this movie has joined the list and PauseAll does
    // stop it.
    MovieTexture& joined = MakeMovie(NumberedFrames(2));
    joined.Play();
    VideoTexture::PauseAll();
    EXPECT_FALSE(joined.IsPlaying());
    EXPECT_TRUE(movie.IsPlaying());
}

TEST_F(MovieTextures, MakeTheirDeviceTextureAnewWithTheCurrentPicture)
{
    MovieTexture& movie = MakeMovie(Quadrants());
    movie.Play();
    for (int32_t step = 0; step < 6; ++step)
        Advance(0.1);
    // Taking the upload also clears the record, so the one found after the reload must come from
    // the reload itself.
    const std::vector<uint8_t> picture = TakeFrameUploads().at(0).pixels;

    // A new context that shares nothing has lost the texture.
    device->textures.erase(movie.GetTextureID());
    device->samplers.erase(movie.GetTextureID());
    // The clock does not move here, so the picture has to come from what the movie still holds,
    // not from decoding a new frame.
    Texture::ReloadAllToGfxDevice();
    const RecordedUpload& whole = device->textures.at(movie.GetTextureID());
    EXPECT_EQ(std::pair(whole.width, whole.height), std::pair(32, 16));
    EXPECT_EQ(device->samplers.at(movie.GetTextureID()).filter, TextureFilterMode::Bilinear);
    const std::vector<RecordedUpload> frames = TakeFrameUploads();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pixels, picture);
}

TEST_F(MovieTextures, RefusePicturesLargerThanTheDeviceCanHold)
{
    // The limit is lowered before the movie is made, because the size is checked on load. It is
    // global, so the old value is put back at the end.
    const int32_t maxSize = std::exchange(GetGraphicsCaps().maxTextureSize, 16);
    MovieTexture& movie = MakeMovie(Quadrants());
    EXPECT_THAT(TakeLog(), testing::HasSubstr("21 x 13 is larger than the largest texture of the device (16)"));
    EXPECT_FALSE(movie.IsLoaded());
    // A refused movie reports the default 16 x 16, not the size from its headers.
    EXPECT_EQ(std::pair(movie.GetDataWidth(), movie.GetDataHeight()), std::pair(16, 16));
    movie.Play();
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_FALSE(movie.IsReadyToPlay());
    // The first message was taken above, so this one shows that the movie is refused again when it
    // is asked to play.
    EXPECT_THAT(TakeLog(), testing::HasSubstr("larger than the largest texture"));
    EXPECT_FALSE(device->textures.contains(movie.GetTextureID()));
    GetGraphicsCaps().maxTextureSize = maxSize;
}

TEST_F(MovieTextures, RefuseStreamsWhoseEncodedFramesAreLargerThanTheDeviceCanHold)
{
    // The identification header's encoded width in macroblocks, big-endian: the widest there is, round a small picture.
    constexpr size_t kEncodedWidthAt = 10;
    constexpr uint8_t kWidestFrame[] = {0xFF, 0xFF};
    std::vector<uint8_t> bytes = EncodeMovie(NumberedFrames(2));
    PatchTheoraIdentification(bytes, kEncodedWidthAt, kWidestFrame);
    MovieTexture& movie = MakeObject<MovieTexture>();
    movie.SetMovieData(std::move(bytes));
    movie.OnAfterLoad(LoadMode::Default);
    // The 65535 macroblocks of 16 pixels make 1048560. The picture itself is still 16 x 16 and
    // would fit, so it is the size of the encoded frame that is refused.
    EXPECT_THAT(TakeLog(), testing::HasSubstr("encoded frames of 1048560 x 16 are larger than the largest texture of "
                                              "the device (4096)"));
    EXPECT_FALSE(movie.IsLoaded());
    movie.Play();
    Advance(1.0);
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_TRUE(TakeFrameUploads().empty());
    TakeLog();
}

TEST_F(MovieTextures, WithoutAMovieStayUnloaded)
{
    MovieTexture& empty = MakeObject<MovieTexture>();
    empty.OnAfterLoad(LoadMode::Default);
    EXPECT_EQ(TakeLog(), "LoadMoveData got NULL!");

    std::vector<uint8_t> bytes = EncodeMovie(NumberedFrames(2));
    // A hundred bytes end inside the headers, so the stream breaks off before any frame.
    bytes.resize(100);
    MovieTexture& cut = MakeObject<MovieTexture>();
    cut.SetMovieData(std::move(bytes));
    // The message goes to standard error, not to the log, and appears during the after-load call,
    // so the capture has to start before it.
    testing::internal::CaptureStderr();
    cut.OnAfterLoad(LoadMode::Default);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "End of file while searching for codec headers.\n");

    // A movie without data and one cut short must behave alike: playback calls have no effect, the
    // width is the default, and there is no image to extract.
    for (MovieTexture* texture : {&empty, &cut}) {
        EXPECT_FALSE(texture->IsLoaded());
        texture->Pause();
        texture->Play();
        EXPECT_FALSE(texture->IsPlaying());
        EXPECT_EQ(texture->GetDataWidth(), 16);
        EXPECT_FALSE(texture->ExtractImage({}));
    }
    TakeLog();
}

TEST_F(MovieTextures, PlayTheFirstTheoraStreamAmongOthers)
{
    MovieDescription description = NumberedFrames(2);
    description.withForeignStream = true;
    MovieTexture& movie = MakeMovie(description);
    ASSERT_TRUE(movie.IsLoaded());
    movie.Play();
    Advance(0.1);
    // The clock reaches 1.3 s, past both frames at 0.5 s and 1 s, so data of the other stream has
    // neither replaced nor held up a frame.
    for (int32_t step = 0; step < 12; ++step)
        Advance(0.1);
    EXPECT_THAT(TakeShownFrames(16), ElementsAre(0, 1));
}

} // namespace
} // namespace Vorna
