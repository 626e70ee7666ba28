/*
 * Drives a movie texture through the same frame loop by two routes, once with all its data present
 * and once while the data still grows. Time is simulated: PlayFrames advances gRealTime and the
 * time manager reads it as its real clock, so playback does not hang on how fast the fuzzer runs.
 * The clock runs on from one input to the next.
 */
#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Movie/MovieTexture.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

namespace Vorna {
namespace {

constexpr int kFrames = 40;
// An input of 40000 bytes is complete in the third frame, after 16384 and 32768. Beyond 40 pieces,
// 655360 bytes, the download never finishes.
constexpr size_t kPiece = 16384;

double gRealTime = 0;

/// The input arriving a piece a frame.
class PieceByPiece final : public GrowingDownload {
public:
    explicit PieceByPiece(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}
    // Only counts: the object lives on the caller's stack, so Release must not delete it.
    void Retain() override { ++m_References; }
    void Release() override { --m_References; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    const uint8_t* GetPartialData() const override { return m_Bytes.data(); }
    size_t GetPartialSize() const override { return m_Arrived; }
    // An empty input is done from the start, and dividing would give 0 / 0.
    float GetProgress() const override { return m_Bytes.empty() ? 1.0f : float(m_Arrived) / float(m_Bytes.size()); }
    bool IsDone() const override { return m_Arrived == m_Bytes.size(); }
    float GetETA() const override { return IsDone() ? 0.0f : 1.0f; }

    void Arrive() { m_Arrived = std::min(m_Bytes.size(), m_Arrived + kPiece); }
    int GetReferences() const { return m_References; }

private:
    // A view of the fuzzer's input, not a copy.
    std::span<const uint8_t> m_Bytes;
    size_t m_Arrived = 0;
    int m_References = 0;
};

void PlayFrames(MovieTexture& movie, PieceByPiece* download)
{
    for (int frame = 0; frame < kFrames; ++frame) {
        if (download)
            download->Arrive();
        // Frames 0, 7, 14 and so on jump a whole second, the others 50 ms, so playback also has to
        // catch up.
        gRealTime += frame % 7 == 0 ? 1.0 : 0.05;
        movie.IsReadyToPlay();
        movie.Play();
        VideoTexture::UpdateAll();
        // The next frame calls Play again, so the second half covers playing after a stop.
        if (frame == kFrames / 2)
            movie.Stop();
    }
}

} // namespace
} // namespace Vorna

/// Plays the input as a stored movie's data, then as a download that arrives in pieces.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    const HeadlessEngine engine;
    GetTimeManager().SetRealClock([] { return gRealTime; });

    MovieTexture& stored = *CreateObject<MovieTexture>();
    stored.SetMovieData({data, data + size});
    stored.OnAfterLoad(LoadMode::Default);
    PlayFrames(stored, nullptr);
    DestroyObject(&stored);

    PieceByPiece download({data, size});
    MovieTexture& streamed = CreateMovieTextureFromDownload(download);
    PlayFrames(streamed, &download);
    DestroyObject(&streamed);
    // Destroying the movie must give back the references it took. Aborting makes the fuzzer keep
    // the input as a crash.
    if (download.GetReferences() != 0)
        std::abort();
    return 0;
}
