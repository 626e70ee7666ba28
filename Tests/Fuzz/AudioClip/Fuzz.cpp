#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Sound/FakeDownload.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tools/DataBuilder/Field.h"

namespace Vorna {

template <> struct TransferTraits<AudioClip> {
    static void Transfer(AudioClip& clip, auto& reader) { clip.Transfer(reader); }
};

namespace {

using AudioKit::SoundFormat;
using AudioKit::SoundType;

/// A tenth of a second of what the clip sounds like, through a source and the mixer.
void Listen(AudioClip& clip)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AudioSource& source = AttachComponent<AudioSource>(gameObject);
    source.SetAudioClip(&clip);
    source.Play();
    source.PlayOneShot(clip, 0.5f);
    for (int frame = 0; frame < 4; ++frame) {
        GetAudioManager()->Update();
        RenderSeconds(*GetAudioManager()->GetSystem(), 0.025f);
    }
    (void)clip.GetLengthSec();
    (void)clip.GetSampleCount();
    DestroyObject(&gameObject);
}

void FuzzStoredTypes(std::span<const uint8_t> bytes)
{
    constexpr SoundType kTypes[] = {SoundType::OggVorbis, SoundType::Raw, SoundType::Wav, SoundType::Unknown};
    for (const SoundType type : kTypes)
        for (const SoundFormat format : {SoundFormat::Pcm8, SoundFormat::Pcm16})
            for (const bool decompress : {true, false}) {
                AudioClip& clip = MakeObject<AudioClip>();
                clip.InitWithData(bytes.data(), bytes.size(), type == SoundType::Raw, decompress, false, type, format);
                Listen(clip);
                DestroyObject(&clip);
            }
}

void FuzzOldClip(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return;
    const int32_t format = bytes[0] % 7;
    const std::span samples = bytes.subspan(1);
    const Field stored = Field::Record("Base", "AudioClip",
                                       {{"m_Name", "old"},
                                        {"m_Format", format},
                                        {"m_Freq", int32_t(8000 + 1000 * (bytes[0] >> 4))},
                                        {"m_Size", static_cast<uint32_t>(samples.size())},
                                        Field::Typeless("audio data", samples),
                                        {"m_DecompressOnLoad", (bytes[0] & 8) != 0}},
                                       1);
    std::vector<uint8_t> file;
    VectorCacher cacher(file);
    BlockCacheWriter writer(cacher);
    stored.Write(writer, {.swapBytes = (bytes[0] & 1) != 0});
    writer.End();
    AudioClip& clip = MakeObject<AudioClip>();
    SafeBinaryRead(stored.BuildTypeTree(), cacher, {.size = std::ssize(file)},
                   (bytes[0] & 1) != 0 ? TransferOptions::SwapBytes : TransferOptions::None)
        .TransferRoot(clip, "AudioClip");
    clip.OnAfterLoad(LoadMode::FromDisk);
    Listen(clip);
    DestroyObject(&clip);
}

void FuzzDownload(std::span<const uint8_t> bytes)
{
    FakeDownload download({bytes.begin(), bytes.end()});
    AudioClip& clip = *CreateObject<AudioClip>(ObjectCreationMode::CreateRegistered, &download, nullptr);
    for (size_t piece = bytes.size() / 5 + 1; !download.IsDone(); download.Arrive(piece))
        if (clip.ReadyToPlay())
            Listen(clip);
    Listen(clip);
    DestroyObject(&clip);
}

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    static ScopedEngine* engine = new ScopedEngine();
    (void)engine;
    const std::span bytes(data, size);
    FuzzStoredTypes(bytes);
    FuzzOldClip(bytes);
    FuzzDownload(bytes);
    return 0;
}
