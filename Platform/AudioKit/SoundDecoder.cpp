/*
 * Turns sounds from four kinds of source into interleaved 16-bit PCM behind one Read and Seek
 * interface. CreateDecoder chooses by mode: samples pushed by an owner, a download read through
 * file callbacks, or memory, which is taken as raw PCM when so marked and otherwise tried as WAV
 * and then as Ogg Vorbis. A decoder that is handed out has its m_Format filled in already. After
 * that each Read carries on where the last one stopped, and the status tells a pause in the data
 * from its end.
 */
#include "Platform/AudioKit/SoundDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace Vorna::AudioKit {
namespace {

// Built byte by byte, so the address need not be aligned: 10 27 00 00 gives 10000. Each byte is
// widened before its shift, which keeps a high top byte out of a signed int's sign bit.
uint32_t ReadLittle32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t ReadLittle16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

constexpr int32_t kMaxChannels = 8;
constexpr int32_t kMaxFrequency = 384000;

// The lower bounds matter as much as the upper ones: zero channels would make a frame zero bytes
// long and break the divisions by it, and a rate that turned negative in a cast to int32_t is
// refused here too.
bool IsPlausibleFormat(int32_t channels, int32_t frequency)
{
    return channels >= 1 && channels <= kMaxChannels && frequency >= 1 && frequency <= kMaxFrequency;
}

/// PCM that lies in memory: WAV samples or raw data, 8-bit unsigned or 16-bit signed little-endian.
class PcmDecoder final : public SoundDecoder {
public:
    // Needs at least one channel and 8 or 16 bits, since it divides by the frame size;
    // CreateDecoder and ParseWave check this first. A partial frame at the end is dropped: 1003
    // bytes of 16-bit stereo make 250 frames.
    PcmDecoder(std::span<const uint8_t> samples, int32_t channels, int32_t frequency, int32_t bits) : m_Samples(samples)
    {
        const size_t frameBytes = size_t(channels) * size_t(bits / 8);
        m_Format = {channels, frequency, bits, samples.size() / frameBytes, true};
    }

    // End comes with the first read that falls short, which may still carry frames. Of 1000 frames
    // read 400 at a time, the calls give 400, 400, then 200 with End. If the last frames fill the
    // request exactly, that call says Ok and the next gives 0 with End.
    DecodeStatus Read(int16_t* out, uint32_t frames, uint32_t& read) override
    {
        read = static_cast<uint32_t>(std::min<uint64_t>(frames, m_Format.frames - m_Frame));
        const size_t count = size_t(read) * m_Format.channels;
        const uint8_t* in = m_Samples.data() + m_Frame * FrameBytes();
        // 8-bit samples are unsigned with silence at 128, so they are centred and then scaled: 0
        // becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (size_t i = 0; i < count; ++i)
            out[i] = m_Format.bits == 8 ? int16_t((in[i] - 128) << 8) : int16_t(ReadLittle16(in + i * 2));
        m_Frame += read;
        return read < frames ? DecodeStatus::End : DecodeStatus::Ok;
    }

    bool Seek(uint64_t frame) override
    {
        // Clamping keeps m_Frame at or below the frame count, so the unsigned subtraction in Read
        // cannot wrap. A seek past the end succeeds, and the next read gives End.
        m_Frame = std::min(frame, m_Format.frames);
        return true;
    }

private:
    size_t FrameBytes() const { return size_t(m_Format.channels) * (m_Format.bits / 8); }

    std::span<const uint8_t> m_Samples;
    uint64_t m_Frame = 0;
};

/// Ogg Vorbis through vorbisfile, from memory or from the four file callbacks of a download.
class VorbisDecoder final : public SoundDecoder {
public:
    // The callbacks given to vorbisfile have no close function, so ov_clear frees only its own
    // state and the handle is closed here, afterwards. For memory m_Handle stays null and there is
    // nothing to close.
    ~VorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
        if (m_Callbacks.close && m_Handle)
            m_Callbacks.close(m_Handle, m_UserData);
    }

    Result OpenMemory(std::span<const uint8_t> bytes)
    {
        m_Memory = bytes;
        const ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
        return Open(callbacks);
    }

    Result OpenFile(const void* name, const FileCallbacks& file)
    {
        // Stored before anything can fail, so the destructor can close a handle even when the
        // stream turns out not to be Vorbis. A set read callback is also what marks this decoder
        // as a download in Read, Seek and Open.
        m_Callbacks = file;
        uint32_t fileSize = 0;
        if (const Result result = file.open(name, 0, &fileSize, &m_Handle, &m_UserData); result != Result::Ok)
            return result;
        // A download grows while it plays: vorbisfile must not seek to its end, so it reads it as a pipe.
        const ov_callbacks callbacks{FileRead, nullptr, nullptr, nullptr};
        return Open(callbacks);
    }

    // Loops because ov_read may return far less than was asked. Frames counted in `read` before
    // NotReady, End or Failed are already in `out` and valid.
    DecodeStatus Read(int16_t* out, uint32_t frames, uint32_t& read) override
    {
        read = 0;
        const int channels = m_Format.channels;
        while (read < frames) {
            m_NotReady = false;
            int section = 0;
            // The arguments after the size ask for little-endian, 2-byte, signed samples. The size
            // and the result are in bytes: 1024 bytes of stereo are 256 frames.
            const long bytes = ov_read(&m_File, reinterpret_cast<char*>(out + size_t(read) * channels),
                                       static_cast<int>((frames - read) * channels * 2), 0, 2, 1, &section);
            // A hole is a gap or damage in the stream that vorbisfile can get past, so decoding
            // goes on with what follows.
            if (bytes == OV_HOLE)
                continue;
            if (bytes < 0)
                return DecodeStatus::Failed;
            // vorbisfile gives 0 both at the end and when a download has nothing more yet. Only
            // m_EndOfFile, set by FileRead, tells the two apart.
            if (bytes == 0) {
                if (m_Callbacks.read && !m_EndOfFile)
                    return DecodeStatus::NotReady;
                return DecodeStatus::End;
            }
            read += static_cast<uint32_t>(bytes / (2 * channels));
        }
        return DecodeStatus::Ok;
    }

    bool Seek(uint64_t frame) override
    {
        if (!m_Callbacks.read)
            return ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) == 0;
        // A download can only start again from its first byte.
        if (frame != 0 || m_Callbacks.seek(m_Handle, 0, m_UserData) != Result::Ok)
            return false;
        // vorbisfile cannot rewind a pipe, so its state is thrown away and the headers are read
        // again from the first byte. m_Open is cleared with it, so that a failed reopening does
        // not lead the destructor to clear the file twice.
        ov_clear(&m_File);
        m_Open = false;
        m_EndOfFile = false;
        const ov_callbacks callbacks{FileRead, nullptr, nullptr, nullptr};
        return Open(callbacks) == Result::Ok;
    }

private:
    Result Open(const ov_callbacks& callbacks)
    {
        // While the headers of a download are still arriving, opening fails just as it does for
        // bad data; m_NotReady lets the caller know that trying later may help.
        if (ov_open_callbacks(this, &m_File, nullptr, 0, callbacks) != 0)
            return m_NotReady ? Result::NotReady : Result::BadFormat;
        // Set before the format is checked, so that a stream refused below is still cleared by the
        // destructor.
        m_Open = true;
        const vorbis_info* info = ov_info(&m_File, -1);
        if (!info || !IsPlausibleFormat(info->channels, static_cast<int32_t>(info->rate)))
            return Result::BadFormat;
        // A pipe has no total, so a download takes the error value directly. A negative total is
        // stored as 0 frames with lengthKnown false, while a real total of 0 stays known.
        const ogg_int64_t total = m_Callbacks.read ? OV_EINVAL : ov_pcm_total(&m_File, -1);
        m_Format = {info->channels, static_cast<int32_t>(info->rate), 16, total > 0 ? uint64_t(total) : 0, total >= 0};
        return Result::Ok;
    }

    // Follows fread: the result counts items, not bytes, and a short count at the end of memory is
    // no error.
    static size_t MemoryRead(void* buffer, size_t size, size_t count, void* source)
    {
        auto& self = *static_cast<VorbisDecoder*>(source);
        const size_t bytes = std::min(size * count, self.m_Memory.size() - self.m_Position);
        // Empty memory has no address to copy from.
        if (bytes > 0)
            std::memcpy(buffer, self.m_Memory.data() + self.m_Position, bytes);
        self.m_Position += bytes;
        return size ? bytes / size : 0;
    }

    // The position just past the last byte is allowed, since vorbisfile seeks to the end to learn
    // the length. A refused seek leaves m_Position as it was.
    static int MemorySeek(void* source, ogg_int64_t offset, int whence)
    {
        auto& self = *static_cast<VorbisDecoder*>(source);
        const int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? int64_t(self.m_Position)
                                                  : int64_t(self.m_Memory.size());
        const int64_t position = base + offset;
        if (position < 0 || position > int64_t(self.m_Memory.size()))
            return -1;
        self.m_Position = static_cast<size_t>(position);
        return 0;
    }

    static long MemoryTell(void* source) { return static_cast<long>(static_cast<VorbisDecoder*>(source)->m_Position); }

    // vorbisfile sees only a byte count, so the reason for a short read is left in the flags for
    // Read and Open. A failure sets the same flag as the end of the file, so the sound ends
    // instead of waiting for more.
    static size_t FileRead(void* buffer, size_t size, size_t count, void* source)
    {
        auto& self = *static_cast<VorbisDecoder*>(source);
        uint32_t bytesRead = 0;
        const Result result = self.m_Callbacks.read(self.m_Handle, buffer, static_cast<uint32_t>(size * count),
                                                    &bytesRead, self.m_UserData);
        if (result == Result::NotReady)
            self.m_NotReady = true;
        else if (result == Result::FileEndOfFile)
            self.m_EndOfFile = true;
        else if (result != Result::Ok)
            self.m_EndOfFile = true;
        return size ? bytesRead / size : 0;
    }

    OggVorbis_File m_File{};
    bool m_Open = false;
    std::span<const uint8_t> m_Memory;
    size_t m_Position = 0;
    FileCallbacks m_Callbacks;
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    bool m_NotReady = false;
    bool m_EndOfFile = false;
};

/// PCM that the owner of a sound pushes in as it goes: 16-bit, interleaved.
class UserPcmDecoder final : public SoundDecoder {
public:
    UserPcmDecoder(Sound sound, PcmReadCallback callback, const CreateSoundInfo& info, uint32_t pieceBytes)
        : m_Sound(sound), m_Callback(callback)
    {
        const uint32_t frameBytes = uint32_t(info.channelCount) * 2;
        // A length of ~0u stands for unknown; other lengths are in bytes.
        const bool known = info.length != ~0u;
        m_Format = {info.channelCount, info.defaultFrequency, 16, known ? info.length / frameBytes : 0, known};
        // A 0x4000-byte piece of stereo is 16384 / 4 = 4096 frames. The minimum of 1 covers a
        // piece smaller than one frame.
        m_PieceFrames = std::max(1u, pieceBytes / frameBytes);
    }

    DecodeStatus Read(int16_t* out, uint32_t frames, uint32_t& read) override
    {
        // The owner answers whole pieces: ask for exactly one, as the decode buffer size says.
        read = 0;
        // Too little room gives Ok with no frames, so a caller makes progress only by asking for
        // at least GetPieceFrames().
        if (frames < m_PieceFrames)
            return DecodeStatus::Ok;
        const uint32_t bytes = m_PieceFrames * uint32_t(m_Format.channels) * 2;
        // Any result but Ok counts as NotReady with no frames, so End never comes from this
        // decoder.
        if (m_Callback(m_Sound, out, bytes) != Result::Ok)
            return DecodeStatus::NotReady;
        read = m_PieceFrames;
        return DecodeStatus::Ok;
    }

    // There is no position to move: it accepts any frame and does not tell the owner.
    bool Seek(uint64_t) override { return true; }
    uint32_t GetPieceFrames() const { return m_PieceFrames; }

private:
    Sound m_Sound;
    PcmReadCallback m_Callback;
    uint32_t m_PieceFrames = 1;
};

} // namespace

// Walks the chunks until "data", which must come after "fmt ". When it returns false, `layout` may
// already be partly filled.
bool ParseWave(std::span<const uint8_t> file, WaveLayout& layout)
{
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t offset = 12;
    while (file.size() - offset >= 8) {
        const uint8_t* chunk = file.data() + offset;
        const uint32_t size = ReadLittle32(chunk + 4);
        const size_t body = offset + 8;
        // The loop condition leaves room for the 8-byte chunk header, so this subtraction cannot
        // wrap.
        if (size > file.size() - body)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read here end 16 bytes into the body, and format tag 1 is plain PCM.
            if (size < 16 || ReadLittle16(chunk + 8) != 1)
                return false;
            layout.channels = ReadLittle16(chunk + 10);
            layout.frequency = static_cast<int32_t>(std::min<uint32_t>(ReadLittle32(chunk + 12), INT32_MAX));
            layout.bits = ReadLittle16(chunk + 22);
            if (!IsPlausibleFormat(layout.channels, layout.frequency) || (layout.bits != 8 && layout.bits != 16))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            layout.samples = file.subspan(body, size);
            return true;
        }
        // Chunks are padded to an even size.
        offset = body + size + (size & 1);
        if (offset > file.size())
            return false;
    }
    return false;
}

std::unique_ptr<SoundDecoder> CreateDecoder(const void* data, uint32_t mode, const CreateSoundInfo& info, Sound sound,
                                            Result& result)
{
    result = Result::Ok;
    if ((mode & kOpenUser) != 0) {
        if (!info.pcmRead || info.format != SoundFormat::Pcm16 ||
            !IsPlausibleFormat(info.channelCount, info.defaultFrequency)) {
            result = Result::InvalidParameter;
            return nullptr;
        }
        const uint32_t piece = info.decodeBufferSize ? info.decodeBufferSize : 0x4000;
        return std::make_unique<UserPcmDecoder>(sound, info.pcmRead, info, piece);
    }
    // Without kOpenMemory, `data` is the name passed to the open callback, not sound bytes.
    if ((mode & kOpenMemory) == 0) {
        if (!info.file.open || !info.file.close || !info.file.read || !info.file.seek) {
            result = Result::InvalidParameter;
            return nullptr;
        }
        auto decoder = std::make_unique<VorbisDecoder>();
        result = decoder->OpenFile(data, info.file);
        return result == Result::Ok ? std::move(decoder) : nullptr;
    }
    // Null with a length of 0 passes as an empty sound: raw mode gives a decoder with no frames,
    // other modes end in BadFormat.
    if (!data && info.length > 0) {
        result = Result::InvalidParameter;
        return nullptr;
    }
    const std::span bytes(static_cast<const uint8_t*>(data), info.length);
    if ((mode & kOpenRaw) != 0 || info.suggestedType == SoundType::Raw) {
        const int32_t bits = info.format == SoundFormat::Pcm8 ? 8 : info.format == SoundFormat::Pcm16 ? 16 : 0;
        if (bits == 0 || !IsPlausibleFormat(info.channelCount, info.defaultFrequency)) {
            result = Result::BadFormat;
            return nullptr;
        }
        return std::make_unique<PcmDecoder>(bytes, info.channelCount, info.defaultFrequency, bits);
    }
    WaveLayout wave;
    if (ParseWave(bytes, wave))
        return std::make_unique<PcmDecoder>(wave.samples, wave.channels, wave.frequency, wave.bits);
    auto decoder = std::make_unique<VorbisDecoder>();
    result = decoder->OpenMemory(bytes);
    if (result == Result::Ok)
        return decoder;
    result = Result::BadFormat;
    return nullptr;
}

} // namespace Vorna::AudioKit
