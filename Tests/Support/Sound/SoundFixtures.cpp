/*
 * Makes sound for tests and measures what comes out of a mix. MakeTone gives PCM, which
 * MakeWaveFile or EncodeOggVorbis turns into the bytes of a file. A mix comes back either from
 * RenderSeconds, on a system from MakeRenderedSystem, or from a WAV on disk through ReadFloatWave.
 * ToneAmplitude then tells how strongly one frequency sounds in it. Samples are interleaved
 * throughout, so sample c of frame f is at f * channels + c.
 */
#include "Tests/Support/Sound/SoundFixtures.h"

#include "Runtime/Audio/ClipCallbacks.h"
#include "Tests/Support/SoundConfig.h"
#include "Tests/Support/TemporaryFolder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include <gtest/gtest.h>

namespace Vorna {
namespace {

/// Every program with these fixtures finds no sound device, before the sound library first reads its configuration.
struct QuietSoundConfig {
    QuietSoundConfig()
    {
        WriteSoundConfig(folder.GetPath());
        // The 1 overwrites a value that the user's environment already has.
        setenv("XDG_CONFIG_HOME", folder.GetPath().c_str(), 1);
        AudioKit::SetSilentOutputRendered(true);
    }
    // A member, so that the configuration stays on disk until the static object is destroyed at
    // exit.
    TemporaryFolder folder;
};
// Its constructor runs during static initialisation, which is what puts the settings ahead of the
// tests.
const QuietSoundConfig kQuietSoundConfig;

} // namespace

std::vector<int16_t> MakeTone(float frequency, int32_t rate, int32_t channels, float seconds)
{
    // A part of a frame is dropped: 0.5 s at 44100 gives 22050 frames.
    const auto frames = static_cast<size_t>(seconds * float(rate));
    std::vector<int16_t> pcm(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        // Computed from the frame index rather than summed up, so rounding errors do not build up
        // over a long tone.
        const double phase = 2 * std::numbers::pi * frequency * double(f) / rate;
        for (int32_t c = 0; c < channels; ++c)
            pcm[f * channels + c] = static_cast<int16_t>(std::lround(16383 * std::sin(phase)));
    }
    return pcm;
}

std::vector<uint8_t> MakeWaveFile(std::span<const int16_t> pcm, int32_t rate, int32_t channels)
{
    std::vector<uint8_t> bytes(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Low byte first: -2 is 0xFFFE and is stored as FE, FF.
        bytes[i * 2] = static_cast<uint8_t>(pcm[i]);
        bytes[i * 2 + 1] = static_cast<uint8_t>(uint16_t(pcm[i]) >> 8);
    }
    return WrapInWave(bytes, channels, rate, 16);
}

std::vector<uint8_t> EncodeOggVorbis(std::span<const int16_t> pcm, int32_t rate, int32_t channels)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number for the stream, since a random one would make the bytes differ from
    // run to run.
    ogg_stream_init(&stream, 1);

    std::vector<uint8_t> file;
    ogg_page page;
    const auto appendPage = [&] {
        file.insert(file.end(), page.header, page.header + page.header_len);
        file.insert(file.end(), page.body, page.body + page.body_len);
    };
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing, unlike pageout, ends the page even when it is not full, so the first audio packet
    // starts on a fresh page as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page))
        appendPage();

    const size_t frames = pcm.size() / size_t(channels);
    constexpr size_t kPiece = 1024;
    // Feeds the encoder in pieces and then once with a count of zero, which tells it that the
    // input has ended. 2500 frames go in as 1024, 1024, 452 and 0; the last round still drains the
    // remaining blocks before the loop breaks.
    for (size_t done = 0;; done += kPiece) {
        const size_t count = done < frames ? std::min(kPiece, frames - done) : 0;
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        // The encoder wants one float array per channel, so this takes the channels apart and
        // scales to -1..1.
        for (size_t f = 0; f < count; ++f)
            for (int32_t c = 0; c < channels; ++c)
                buffer[c][f] = pcm[(done + f) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        // One piece may complete no block or several, hence the loops down from blocks to packets
        // to pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    appendPage();
            }
        }
        if (count == 0)
            break;
    }
    // Writes out packets still waiting for a page to fill.
    while (ogg_stream_flush(&stream, &page))
        appendPage();
    // The info goes last, because the encoder state made from it refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

float ToneAmplitude(std::span<const float> interleaved, int32_t channel, int32_t channels, float frequency,
                    int32_t rate)
{
    const size_t frames = interleaved.size() / size_t(channels);
    // The filter needs just this one cosine and the last two values, not a table or a full
    // transform.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (size_t f = 0; f < frames; ++f) {
        const double value = interleaved[f * channels + channel] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = value;
    }
    // The squared magnitude of the frequency's bin. A sine of amplitude A over N frames has
    // magnitude A * N / 2, so the return scales by 2 / N: 0.5 over 8820 frames gives 2205, and
    // back to 0.5.
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Rounding can leave the power just below zero, which the square root must not see. No frames
    // means silence, not a division by zero.
    return frames ? static_cast<float>(2 * std::sqrt(std::max(power, 0.0)) / double(frames)) : 0.0f;
}

WaveMix ReadFloatWave(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    WaveMix mix;
    int32_t bits = 0;
    // Starts behind the 12 bytes of the RIFF header and goes from chunk to chunk, each with a
    // 4-byte name and a 4-byte size. A missing file has no bytes, so the loop never runs.
    for (size_t offset = 12; offset + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        const uint8_t* body = bytes.data() + offset + 8;
        if (std::memcmp(bytes.data() + offset, "fmt ", 4) == 0 && size >= 16) {
            uint16_t channels = 0, sampleBits = 0;
            // In the format chunk the channel count is at byte 2, the rate at 4 and the bits per
            // sample at 14. This chunk must come before the data, which is taken only once the
            // bits are known to be 32.
            std::memcpy(&channels, body + 2, 2);
            std::memcpy(&mix.rate, body + 4, 4);
            std::memcpy(&sampleBits, body + 14, 2);
            mix.channels = channels;
            bits = sampleBits;
        } else if (std::memcmp(bytes.data() + offset, "data", 4) == 0 && bits == 32) {
            // A file that is still being written says no size yet.
            const size_t count = std::min<size_t>(size, bytes.size() - offset - 8) / sizeof(float);
            mix.samples.resize(count);
            std::memcpy(mix.samples.data(), body, count * sizeof(float));
            break;
        }
        offset += 8 + size;
    }
    return mix;
}

float WaveMix::LoudestTone(int32_t channel, float frequency) const
{
    // Counted in samples of all channels: 44100 Hz stereo gives 8820 * 2 = 17640. Short windows
    // keep a brief tone from being averaged away by the silence around it.
    const size_t window = size_t(rate / 5) * size_t(channels);
    float loudest = 0;
    // A window of zero, as in an empty mix, would never advance. A tail shorter than a window is
    // left out.
    for (size_t start = 0; window > 0 && start + window <= samples.size(); start += window)
        loudest = std::max(
            loudest, ToneAmplitude(std::span(samples).subspan(start, window), channel, channels, frequency, rate));
    return loudest;
}

std::unique_ptr<AudioKit::System> MakeRenderedSystem()
{
    std::unique_ptr<AudioKit::System> system;
    EXPECT_EQ(AudioKit::System::Create(system), AudioKit::Result::Ok);
    EXPECT_EQ(system->SetOutput(AudioKit::OutputType::Rendered), AudioKit::Result::Ok);
    EXPECT_EQ(system->Init(100, 0), AudioKit::Result::Ok);
    return system;
}

std::vector<float> RenderSeconds(AudioKit::System& system, float seconds)
{
    // Two floats per frame: 0.5 s at 48000 Hz takes 48000 of them.
    std::vector<float> mix(static_cast<size_t>(seconds * float(system.GetOutputRate())) * 2);
    EXPECT_EQ(system.Render(mix), AudioKit::Result::Ok);
    return mix;
}

} // namespace Vorna
