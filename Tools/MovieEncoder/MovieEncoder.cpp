/*
 * Encodes a generated movie into an Ogg file in memory, with Theora video and optional Vorbis
 * sound. `VideoEncoder` and `AudioEncoder` each turn pictures or samples into packets and queue
 * them on an Ogg stream of their own; `EncodeMovie` draws pages from those streams. Header pages
 * go straight to the output in a fixed order. Data pages are first collected with their times,
 * then sorted so that sound and picture interleave. Both encoders keep a reference to the
 * description, which must outlive them.
 */
#include "Tools/MovieEncoder/MovieEncoder.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>

namespace Vorna {
namespace {

// A finished page waiting to be interleaved. `order` is its place in the collecting sequence and
// decides between pages of equal time.
struct TimedPage {
    double time = 0.0;
    int order = 0;
    std::vector<uint8_t> bytes;
};

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// An `ogg_page` only points into its stream's buffers, which later calls on the stream reuse, so a
// page that has to wait for the sort needs its own bytes.
TimedPage CopyPage(const ogg_page& page, double time, int order)
{
    TimedPage copy{time, order, {}};
    AppendPage(copy.bytes, page);
    return copy;
}

// Theora codes frames in whole 16-pixel blocks: 32 stays 32, while 33 becomes (33 + 15) & ~15 =
// 48. The mask works for sizes that are not negative.
int32_t RoundUpTo16(int32_t value)
{
    return (value + 15) & ~15;
}

class VideoEncoder {
public:
    explicit VideoEncoder(const MovieDescription& description) : m_Description(description)
    {
        th_info_init(&m_Info);
        // The offset counts towards the frame: a picture 32 wide at x = 8 needs 40 columns and
        // gets a frame of 48.
        m_Info.frame_width = static_cast<uint32_t>(RoundUpTo16(description.pictureX + description.pictureWidth));
        m_Info.frame_height = static_cast<uint32_t>(RoundUpTo16(description.pictureY + description.pictureHeight));
        m_Info.pic_width = static_cast<uint32_t>(description.pictureWidth);
        m_Info.pic_height = static_cast<uint32_t>(description.pictureHeight);
        m_Info.pic_x = static_cast<uint32_t>(description.pictureX);
        m_Info.pic_y = static_cast<uint32_t>(description.pictureY);
        m_Info.fps_numerator = static_cast<uint32_t>(description.framesPerSecond);
        m_Info.fps_denominator = 1;
        m_Info.aspect_numerator = m_Info.aspect_denominator = 1;
        m_Info.colorspace = TH_CS_UNSPECIFIED;
        m_Info.pixel_fmt = TH_PF_420;
        m_Info.target_bitrate = description.videoBitrate;
        // A target bitrate takes over the rate control. Without one, 63 asks for the highest
        // quality on Theora's scale of 0 to 63.
        m_Info.quality = description.videoBitrate > 0 ? 0 : 63;
        m_Encoder = th_encode_alloc(&m_Info);
        th_comment_init(&m_Comment);
        if (description.duration)
            th_comment_add_tag(&m_Comment, const_cast<char*>("DURATION"),
                               const_cast<char*>(description.duration->c_str()));
        if (description.commentBytes > 0) {
            // Random letters, which the encoder cannot squeeze.
            std::string padding = "PADDING=";
            // The fixed seed gives the same letters on every run. They come from the upper bits of
            // the state, as the low bits of such a generator repeat after short periods. With
            // `commentBytes` at 20, the 8 characters of the prefix are followed by 12 letters;
            // below 8, the prefix stands alone.
            uint32_t state = 12345;
            while (static_cast<int32_t>(padding.size()) < description.commentBytes) {
                state = state * 1103515245u + 12345u;
                padding += static_cast<char>('a' + (state >> 16) % 26);
            }
            th_comment_add(&m_Comment, padding.data());
        }
        // The second argument is the serial number that tells the streams of one file apart: 1
        // here, 2 for the sound and 3 for the foreign stream. They must stay distinct.
        ogg_stream_init(&m_Stream, 1);
    }
    ~VideoEncoder()
    {
        th_encode_free(m_Encoder);
        th_comment_clear(&m_Comment);
        th_info_clear(&m_Info);
        ogg_stream_clear(&m_Stream);
    }

    ogg_stream_state& Stream() { return m_Stream; }

    /// Header packets into the stream; false at the end.
    bool PutHeader()
    {
        ogg_packet packet;
        if (th_encode_flushheader(m_Encoder, &m_Comment, &packet) <= 0)
            return false;
        ogg_stream_packetin(&m_Stream, &packet);
        return true;
    }

    // Draws one frame as a full-size luma plane and two chroma planes of half the width and
    // height, then queues the packets it yields. `last` has the encoder mark the end of the
    // stream, so it belongs to the final frame alone.
    void PutFrame(int32_t frame, bool last)
    {
        const int32_t width = static_cast<int32_t>(m_Info.frame_width);
        const int32_t height = static_cast<int32_t>(m_Info.frame_height);
        std::vector<uint8_t> luma(static_cast<size_t>(width * height));
        std::vector<uint8_t> u(static_cast<size_t>(width * height / 4));
        std::vector<uint8_t> v(u.size());
        const MovieDescription& d = m_Description;
        // Takes frame coordinates and gives the callback picture coordinates. For a picture 32
        // wide at x = 8, column 7 is border, column 8 asks for x = 0, column 39 for x = 31, and
        // column 40 is border again.
        const auto colorAt = [&](int32_t x, int32_t y) {
            const bool inside = x >= d.pictureX && x < d.pictureX + d.pictureWidth && y >= d.pictureY &&
                                y < d.pictureY + d.pictureHeight;
            return inside ? d.color(frame, x - d.pictureX, y - d.pictureY) : d.border;
        };
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                luma[static_cast<size_t>(y * width + x)] = colorAt(x, y).y;
        }
        for (int32_t y = 0; y < height / 2; ++y) {
            for (int32_t x = 0; x < width / 2; ++x) {
                // The chroma of a block is that of its top-left pixel, so flat areas keep their exact colour.
                const YUVColor color = colorAt(2 * x, 2 * y);
                u[static_cast<size_t>(y * width / 2 + x)] = color.u;
                v[static_cast<size_t>(y * width / 2 + x)] = color.v;
            }
        }
        th_ycbcr_buffer planes;
        // Each plane is given as width, height, bytes per row and data. The rows are packed, so
        // the row length equals the width.
        planes[0] = {width, height, width, luma.data()};
        planes[1] = {width / 2, height / 2, width / 2, u.data()};
        planes[2] = {width / 2, height / 2, width / 2, v.data()};
        th_encode_ycbcr_in(m_Encoder, planes);
        ogg_packet packet;
        while (th_encode_packetout(m_Encoder, last ? 1 : 0, &packet) > 0)
            ogg_stream_packetin(&m_Stream, &packet);
    }

    // A Theora granule position packs a key frame number and an offset, so only the library can
    // turn it into seconds. A page on which no packet ends yields a negative time.
    double PageTime(const ogg_page& page) const { return th_granule_time(m_Encoder, ogg_page_granulepos(&page)); }

private:
    const MovieDescription& m_Description;
    th_info m_Info;
    th_comment m_Comment;
    th_enc_ctx* m_Encoder = nullptr;
    ogg_stream_state m_Stream;
};

class AudioEncoder {
public:
    // The steps build on each other: the analysis state needs the configured info, and the block
    // needs the analysis state. The destructor undoes them in reverse, with the info last.
    explicit AudioEncoder(const MovieDescription& description) : m_Description(description)
    {
        vorbis_info_init(&m_Info);
        vorbis_encode_init_vbr(&m_Info, description.audioChannels, description.audioRate, 0.4f);
        vorbis_comment_init(&m_Comment);
        if (description.duration)
            vorbis_comment_add_tag(&m_Comment, "DURATION", description.duration->c_str());
        vorbis_analysis_init(&m_Dsp, &m_Info);
        vorbis_block_init(&m_Dsp, &m_Block);
        ogg_stream_init(&m_Stream, 2);
    }
    ~AudioEncoder()
    {
        ogg_stream_clear(&m_Stream);
        vorbis_block_clear(&m_Block);
        vorbis_dsp_clear(&m_Dsp);
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
    }

    ogg_stream_state& Stream() { return m_Stream; }

    /// The first header alone, then the other two.
    void PutHeaders(bool first)
    {
        if (first) {
            // All three headers are made in one call and kept in `m_Header`, so the call with
            // `first` set must come before the other.
            vorbis_analysis_headerout(&m_Dsp, &m_Comment, &m_Header[0], &m_Header[1], &m_Header[2]);
            ogg_stream_packetin(&m_Stream, &m_Header[0]);
            return;
        }
        ogg_stream_packetin(&m_Stream, &m_Header[1]);
        ogg_stream_packetin(&m_Stream, &m_Header[2]);
    }

    // Feeds the whole sound in chunks of at most 1024 samples per channel. One second at 22050
    // makes 21 full chunks and one of 546.
    void PutAllSamples(double seconds)
    {
        const int32_t total = static_cast<int32_t>(seconds * m_Description.audioRate);
        constexpr int32_t kChunk = 1024;
        for (int32_t start = 0; start < total; start += kChunk) {
            const int32_t count = std::min(kChunk, total - start);
            float** buffer = vorbis_analysis_buffer(&m_Dsp, count);
            for (int32_t channel = 0; channel < m_Description.audioChannels; ++channel) {
                // The second channel sounds an octave above the first, 880 Hz over 440, which lets
                // a listener tell them apart.
                const double hertz = m_Description.toneHertz * (channel + 1);
                for (int32_t i = 0; i < count; ++i) {
                    // The time runs from the start of the movie and not of the chunk, so the wave
                    // goes on unbroken across chunks.
                    const double t = static_cast<double>(start + i) / m_Description.audioRate;
                    buffer[channel][i] = m_Description.sound
                                             ? m_Description.sound(channel, t)
                                             : static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hertz * t));
                }
            }
            vorbis_analysis_wrote(&m_Dsp, count);
            Drain();
        }
        // A count of 0 tells Vorbis that the sound has ended. The last blocks come out only after
        // that, hence the second drain.
        vorbis_analysis_wrote(&m_Dsp, 0);
        Drain();
    }

    double PageTime(const ogg_page& page) const
    {
        return static_cast<double>(ogg_page_granulepos(&page)) / m_Description.audioRate;
    }

private:
    // Moves every block that is ready through analysis and bitrate management into the stream. It
    // runs after each chunk, so that finished blocks do not pile up in the encoder.
    void Drain()
    {
        while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1) {
            vorbis_analysis(&m_Block, nullptr);
            vorbis_bitrate_addblock(&m_Block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_Dsp, &packet) == 1)
                ogg_stream_packetin(&m_Stream, &packet);
        }
    }

    const MovieDescription& m_Description;
    vorbis_info m_Info;
    vorbis_comment m_Comment;
    vorbis_dsp_state m_Dsp;
    vorbis_block m_Block;
    ogg_stream_state m_Stream;
    // Filled by the first `PutHeaders` call and used up by the second.
    ogg_packet m_Header[3];
};

/// A stream that is neither Theora nor Vorbis: one page with a packet of plain text.
void AppendForeignStream(std::vector<uint8_t>& out)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 3);
    std::string text = "foreign stream";
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(text.data());
    packet.bytes = static_cast<long>(text.size());
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    // A flush forces the page out; a packet this small would otherwise wait for more data.
    while (ogg_stream_flush(&stream, &page) > 0)
        AppendPage(out, page);
    ogg_stream_clear(&stream);
}

} // namespace

std::vector<uint8_t> EncodeMovie(const MovieDescription& description)
{
    std::vector<uint8_t> out;
    // Its one page opens a stream, so it may stand before the opening pages of the others, which
    // Ogg wants ahead of all further pages.
    if (description.withForeignStream)
        AppendForeignStream(out);

    VideoEncoder video(description);
    std::optional<AudioEncoder> audio;
    if (description.audioChannels > 0)
        audio.emplace(description);

    // Each stream's first header on a page of its own, the Theora one first; then the other headers.
    ogg_page page;
    video.PutHeader();
    while (ogg_stream_flush(&video.Stream(), &page) > 0)
        AppendPage(out, page);
    if (audio) {
        audio->PutHeaders(true);
        while (ogg_stream_flush(&audio->Stream(), &page) > 0)
            AppendPage(out, page);
    }
    while (video.PutHeader()) {
    }
    // Pages of a few kilobytes, as muxers write them, so that a long comment spans several.
    constexpr int kHeaderPageBytes = 4096;
    // The flush also closes the last header page, because the first frame has to begin on a fresh
    // page.
    while (ogg_stream_flush_fill(&video.Stream(), &page, kHeaderPageBytes) > 0)
        AppendPage(out, page);
    if (audio) {
        audio->PutHeaders(false);
        while (ogg_stream_flush(&audio->Stream(), &page) > 0)
            AppendPage(out, page);
    }

    std::vector<TimedPage> pages;
    // A page on which no packet ends has no time of its own: it goes with the page before it.
    double videoTime = 0.0;
    // Reads the shared `page` that the loops below fill. Taking the maximum keeps times from
    // running backwards, so the sort cannot reorder pages within the stream.
    const auto takeVideoPage = [&] {
        videoTime = std::max(videoTime, video.PageTime(page));
        pages.push_back(CopyPage(page, videoTime, static_cast<int>(pages.size())));
    };
    for (int32_t frame = 0; frame < description.frameCount; ++frame) {
        video.PutFrame(frame, frame + 1 == description.frameCount);
        // Takes only pages that are full. What remains after the last frame is flushed below.
        while (ogg_stream_pageout(&video.Stream(), &page) > 0)
            takeVideoPage();
    }
    while (ogg_stream_flush(&video.Stream(), &page) > 0)
        takeVideoPage();
    if (audio) {
        // The sound lasts as long as the pictures: 10 frames at 10 per second make 1 second.
        audio->PutAllSamples(static_cast<double>(description.frameCount) / description.framesPerSecond);
        double audioTime = 0.0;
        while (ogg_stream_flush(&audio->Stream(), &page) > 0) {
            audioTime = std::max(audioTime, audio->PageTime(page));
            pages.push_back(CopyPage(page, audioTime, static_cast<int>(pages.size())));
        }
    }
    // This sort is not stable by itself, so `order` settles ties. At equal times a video page
    // precedes an audio page, as the video pages were collected first.
    std::ranges::sort(pages, [](const TimedPage& a, const TimedPage& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    for (const TimedPage& timed : pages)
        out.insert(out.end(), timed.bytes.begin(), timed.bytes.end());
    return out;
}

} // namespace Vorna
