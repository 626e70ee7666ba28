#include "Runtime/Application/Levels.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureLoading.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Movie/MovieTexture.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/WWWCurl.h"

// Downloads. A script's WWW holds one reference on its native download until it is disposed or finalized.

namespace Vorna {
namespace {

constexpr const char* kCachedDataMessage = "WWWCached data can only be accessed using the assetBundle property!";

struct ReleaseDownload {
    void operator()(WWW* download) const { download->Release(); }
};

WWW& Alive(WWW* self)
{
    if (!self)
        RaiseNullExceptionWithMessage("%s", "WWW class has already been disposed.");
    return *self;
}

/// False, with the message, for a cached download, whose data only its asset bundle reads.
bool IsPlainDownload(WWW& download)
{
    if (download.GetType() != WWW::Type::Cached)
        return true;
    LogError(kCachedDataMessage);
    return false;
}

bool IsAccessible(WWW& download)
{
    return IsPlainDownload(download) && download.HasDownloadedOrMayBlock();
}

std::span<const uint8_t> GetDownloadedBytes(WWW& download)
{
    const uint8_t* data = download.GetData();
    return data ? std::span(data, download.GetSize()) : std::span<const uint8_t>();
}

/// Names and values in turn; a name without a value is dropped.
WWWCurl::Headers ReadHeaders(MonoArray* pairs)
{
    WWWCurl::Headers headers;
    const std::span<MonoString*> texts = GetMonoArrayElements<MonoString*>(pairs);
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        headers[MonoStringToString(texts[i])] = MonoStringToString(texts[i + 1]);
    return headers;
}

void InitWWW(WWW*& self, const std::string& url, MonoArray* postData, MonoArray* headers)
{
    const std::span<const uint8_t> post = GetMonoArrayElements<const uint8_t>(postData);
    WWW* download = WWWCurl::Create(url, postData ? post.data() : nullptr,
                                    postData ? static_cast<int64_t>(post.size()) : -1, ReadHeaders(headers));
    download->Retain();
    if (WWW* previous = std::exchange(self, download))
        previous->Release();
}

void DestroyWWW(WWW*& self, bool cancel)
{
    WWW* download = std::exchange(self, nullptr);
    if (!download)
        return;
    if (cancel)
        download->Cancel();
    download->Release();
}

std::optional<std::string> GetError(WWW* self)
{
    return self ? self->GetError() : std::optional<std::string>("WWW request was cancelled");
}

ThreadPriority GetThreadPriority(WWW* self)
{
    return static_cast<ThreadPriority>(Alive(self).GetThreadPriority());
}

void SetThreadPriority(WWW* self, ThreadPriority priority)
{
    WWW& download = Alive(self);
    CheckRange(priority, ThreadPriority::Lowest, ThreadPriority::Highest, "ThreadPriority");
    download.SetThreadPriority(static_cast<int32_t>(priority));
}

MonoString* GetText(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsAccessible(download))
        return CStringToMonoString("");
    const std::span<const uint8_t> bytes = GetDownloadedBytes(download);
    return BytesToMonoString({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

MonoArray* GetBytes(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsPlainDownload(download))
        return nullptr;
    const std::span<const uint8_t> bytes =
        download.HasDownloadedOrMayBlock() ? GetDownloadedBytes(download) : std::span<const uint8_t>();
    return CreateMonoArray(bytes.data(), bytes.size(), GetCommonScriptingClasses().byte);
}

int32_t GetSize(WWW* self)
{
    WWW& download = Alive(self);
    return IsAccessible(download) ? static_cast<int32_t>(download.GetSize()) : 0;
}

Texture2D* GetTexture(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsPlainDownload(download))
        return nullptr;
    const std::span<const uint8_t> bytes =
        download.HasDownloadedOrMayBlock() ? GetDownloadedBytes(download) : std::span<const uint8_t>();
    auto* texture = CreateObject<Texture2D>();
    texture->InitTexture(2, 2, TextureFormat::ARGB32, MipMapsIf(true));
    LoadImageIntoTexture(*texture, bytes, std::nullopt);
    return texture;
}

void LoadIntoTexture(WWW* self, Texture2D& texture)
{
    WWW& download = Alive(self);
    if (!IsAccessible(download))
        return;
    const bool compressed = IsDXTTextureFormat(texture.GetTextureFormat());
    LoadImageIntoTexture(texture, GetDownloadedBytes(download),
                         compressed ? std::optional(DXTQuality::High) : std::nullopt);
}

AudioClip* GetAudioClip(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsPlainDownload(download))
        return nullptr;
    return CreateObject<AudioClip>(ObjectCreationMode::CreateRegistered, &download, nullptr);
}

AudioClip* GetOggVorbis(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsAccessible(download))
        return nullptr;
    auto* clip = CreateObject<AudioClip>();
    clip->SetName(GetPathFileName(download.GetUrl()));
    KeepAssetAcrossLevelLoad(*clip);
    const std::span<const uint8_t> bytes = GetDownloadedBytes(download);
    if (!clip->InitWithData(bytes.data(), bytes.size(), true, true, false, AudioKit::SoundType::OggVorbis,
                            AudioKit::SoundFormat::Pcm16)) {
        DestroyObject(clip);
        return nullptr;
    }
    return clip;
}

MovieTexture* GetMovie(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsPlainDownload(download))
        return nullptr;
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    KeepAssetAcrossLevelLoad(movie);
    return &movie;
}

void LoadVornaWeb(WWW* self)
{
    WWW& download = Alive(self);
    if (IsAccessible(download))
        LogMessage(FormatString("Requested loading vorna web file %s. This will only be loaded in the web player.",
                                download.GetUrl().c_str()),
                   LogMode::Log);
}

MonoString* GetURL(const std::string& url)
{
    const std::unique_ptr<WWW, ReleaseDownload> download(WWWCurl::Create(url, nullptr, -1, {}));
    download->Retain();
    if (!download->HasDownloadedOrMayBlock())
        return CStringToMonoString("");
    const std::span<const uint8_t> bytes = GetDownloadedBytes(*download);
    return BytesToMonoString({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void BindWWW(ScriptApi& api)
{
    api.Handle<WWW>("sealed class WWW")
        .Members({
            Method<&InitWWW>("internal InitWWW(url, byte[] postData, string[] headers)"),
            Method<&DestroyWWW>("internal DestroyWWW(cancel)"),
            Method<&DeleteHandled<WWW, ReleaseDownload>>("internal Cleanup()"),
            Property<[](WWW* self) { return Alive(self).IsDone(); }>("isDone"),
            Property<[](WWW* self) { return Alive(self).GetProgress(); }>("progress"),
            Property<[](WWW* self) { return Alive(self).GetUploadProgress(); }>("uploadProgress"),
            Property<&GetError>("error"),
            Property<[](WWW* self) { return Alive(self).GetUrl(); }>("url"),
            Property<&GetThreadPriority, &SetThreadPriority>("threadPriority"),
            Property<&GetText>("data"),
            Property<&GetBytes>("byte[] bytes"),
            Property<&GetSize>("size"),
            Property<&GetTexture>("texture"),
            Method<&LoadIntoTexture>("LoadImageIntoTexture(texture)"),
            Property<&GetAudioClip>("audioClip"),
            Property<&GetOggVorbis>("oggVorbis"),
            Property<&GetMovie>("movie"),
            Method<&LoadVornaWeb>("LoadVornaWeb()"),
            StaticMethod<&GetURL>("GetURL(url)"),
        });
}

const BindingGroup kGroup(BindWWW);

} // namespace
} // namespace Vorna
