/*
 * Lets scripts download over the web and turn the result into text, bytes, textures, audio, movies
 * or asset bundles, and manage the download cache. A script's WWW is a handle to a
 * reference-counted native download: the Init functions fill it, DestroyWWW empties it, and most
 * accessors go through Alive, which raises on an empty one. Accessors of raw data then refuse
 * cached downloads, whose content is reached through the asset bundle alone. GetAssetBundle takes
 * the longest path: it waits for the download, opens the archive's files in the persistent manager
 * and ties the stream's lifetime to the bundle.
 */
#include "Runtime/Application/Levels.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureLoading.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Movie/MovieTexture.h"
#include "Runtime/Persistence/AssetBundle.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/VornaWebStream.h"
#include "Runtime/Web/WWWCached.h"
#include "Runtime/Web/WWWCurl.h"

// Downloads. A script's WWW holds one reference on its native download until it is disposed or finalized.

namespace Vorna {
namespace {

constexpr const char* kCachedDataMessage = "WWWCached data can only be accessed using the assetBundle property!";

// Gives up one reference instead of deleting, since others may hold the download too. Serves both
// the unique_ptr in GetURL and the bound Cleanup.
struct ReleaseDownload {
    void operator()(WWW* download) const { download->Release(); }
};

// Turns the handle's pointer into a reference, or raises in the script. The raise must not return,
// as the next statement dereferences the pointer.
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
    // The order matters: a cached download is logged and refused before its progress is asked
    // about.
    return IsPlainDownload(download) && download.HasDownloadedOrMayBlock();
}

// The span borrows the download's memory, so it must be used while the download is still
// referenced. Missing data becomes an empty span.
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
    // Comparing i + 1 with the size, and not i with size - 1, keeps an empty array from wrapping
    // around. The texts "A", "1", "B" give the single header A = 1, and a repeated name keeps its
    // last value.
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        headers[MonoStringToString(texts[i])] = MonoStringToString(texts[i + 1]);
    return headers;
}

void InitWWW(WWW*& self, const std::string& url, MonoArray* postData, MonoArray* headers)
{
    // Null and empty post data are told apart: null is passed on as a null pointer with size -1,
    // an empty array as size 0.
    const std::span<const uint8_t> post = GetMonoArrayElements<const uint8_t>(postData);
    WWW* download = WWWCurl::Create(url, postData ? post.data() : nullptr,
                                    postData ? static_cast<int64_t>(post.size()) : -1, ReadHeaders(headers));
    // This is the reference that the script's handle owns. DestroyWWW or Cleanup gives it back.
    download->Retain();
    // If the handle already held a download, that one's reference is released, so a repeated init
    // does not leak it.
    if (WWW* previous = std::exchange(self, download))
        previous->Release();
}

// Same ownership steps as InitWWW, but the download is a WWWCached, which the data accessors below
// refuse.
void InitCachedWWW(WWW*& self, const std::string& url, int32_t version)
{
    WWW* download = new WWWCached(url, version);
    download->Retain();
    if (WWW* previous = std::exchange(self, download))
        previous->Release();
}

void DestroyWWW(WWW*& self, bool cancel)
{
    // The handle is emptied before anything else, so a second call finds null and returns.
    WWW* download = std::exchange(self, nullptr);
    if (!download)
        return;
    // Has to come before the release, which may drop the last reference.
    if (cancel)
        download->Cancel();
    download->Release();
}

// Does not go through Alive: a disposed WWW reports an error text here where the other properties
// raise.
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
    // Checked first, so a disposed WWW raises its own message even when the priority is out of
    // range too.
    WWW& download = Alive(self);
    CheckRange(priority, ThreadPriority::Lowest, ThreadPriority::Highest, "ThreadPriority");
    download.SetThreadPriority(static_cast<int32_t>(priority));
}

// Gives an empty string, never null, for a cached or unready download.
MonoString* GetText(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsAccessible(download))
        return CStringToMonoString("");
    const std::span<const uint8_t> bytes = GetDownloadedBytes(download);
    return BytesToMonoString({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// Null means a cached download; one that is not ready yet gives an empty array. The array is built
// from the bytes anew on each call, so scripts should keep the result rather than read the
// property in a loop.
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

// Each read creates another texture. Only a cached download gives null; one that is not ready
// still gives a texture, loaded from no bytes.
Texture2D* GetTexture(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsPlainDownload(download))
        return nullptr;
    const std::span<const uint8_t> bytes =
        download.HasDownloadedOrMayBlock() ? GetDownloadedBytes(download) : std::span<const uint8_t>();
    auto* texture = CreateObject<Texture2D>();
    // The texture needs a size and format before the image loader gets it, hence this small start.
    texture->InitTexture(2, 2, TextureFormat::ARGB32, MipMapsIf(true));
    LoadImageIntoTexture(*texture, bytes, std::nullopt);
    return texture;
}

void LoadIntoTexture(WWW* self, Texture2D& texture)
{
    WWW& download = Alive(self);
    if (!IsAccessible(download))
        return;
    // The target's own format decides: a DXT texture asks the loader for high-quality compression,
    // any other passes no quality.
    const bool compressed = IsDXTTextureFormat(texture.GetTextureFormat());
    LoadImageIntoTexture(texture, GetDownloadedBytes(download),
                         compressed ? std::optional(DXTQuality::High) : std::nullopt);
}

AudioClip* GetAudioClip(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsPlainDownload(download))
        return nullptr;
    // The clip is given the download itself and not its bytes, so there is no check here that data
    // has arrived. GetOggVorbis, in contrast, decodes from the bytes and needs them first.
    return CreateObject<AudioClip>(ObjectCreationMode::CreateRegistered, &download, nullptr);
}

AudioClip* GetOggVorbis(WWW* self)
{
    WWW& download = Alive(self);
    if (!IsAccessible(download))
        return nullptr;
    auto* clip = CreateObject<AudioClip>();
    // The clip is named after the last part of the URL's path.
    clip->SetName(GetPathFileName(download.GetUrl()));
    KeepAssetAcrossLevelLoad(*clip);
    const std::span<const uint8_t> bytes = GetDownloadedBytes(download);
    if (!clip->InitWithData(bytes.data(), bytes.size(), true, true, false, AudioKit::SoundType::OggVorbis,
                            AudioKit::SoundFormat::Pcm16)) {
        // The clip already exists as an object by now, so a failed decode must destroy it before
        // null is returned.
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
    // Like GetAudioClip, works from the download itself and does not ask whether it has finished.
    MovieTexture& movie = CreateMovieTextureFromDownload(download);
    KeepAssetAcrossLevelLoad(movie);
    return &movie;
}

// Loads nothing: it only logs the request, and only once the data is accessible.
void LoadVornaWeb(WWW* self)
{
    WWW& download = Alive(self);
    if (IsAccessible(download))
        LogMessage(FormatString("Requested loading vorna web file %s. This will only be loaded in the web player.",
                                download.GetUrl().c_str()),
                   LogMode::Log);
}

/// What a bundle made of a web data archive reads: the stream's memory, which it keeps alive.
class StreamBundleDownload final : public BundleDownload {
public:
    // The reference taken here and released in the destructor keeps the archive's memory valid for
    // as long as the bundle holds this object.
    explicit StreamBundleDownload(VornaWebStream& stream) : m_Stream(stream) { m_Stream.Retain(); }
    ~StreamBundleDownload() override { m_Stream.Release(); }

    std::optional<std::vector<std::string>> GetFileNames() const override
    {
        // The memory buffer is used without a null check, because GetAssetBundle creates this
        // object only after it has found one.
        std::vector<std::string> names;
        for (const auto& [name, range] : m_Stream.GetMemoryBuffer()->GetFiles())
            names.push_back(name);
        return names;
    }

private:
    VornaWebStream& m_Stream;
};

constexpr const char* kNotABundle = "The vorna3d file is not a valid asset bundle.";

/// The file that the directory lists first, which holds the bundle.
std::optional<std::pair<std::string, WebStreamConsumer::FileRange>> FindFirstFile(const WebStreamMemoryBuffer& buffer)
{
    const auto& files = buffer.GetFiles();
    // Picks the lowest start offset, whatever order the container keeps: of files starting at 900
    // and 60, the second wins. An empty archive yields no value.
    const auto first = std::ranges::min_element(files, {}, [](const auto& file) { return file.second.start; });
    if (first == files.end())
        return {};
    return *first;
}

/// Opens every file of the archive as a stream over its memory; false, opening none, when one is open already.
bool LoadArchiveFiles(const WebStreamMemoryBuffer& buffer)
{
    PersistentManager& manager = GetPersistentManager();
    // Held across both loops, so that no other user of this mutex can open one of the names
    // between the check and the loading.
    const ScopedLock lock(manager.GetMutex());
    // All names are checked before the first is opened, so a clash leaves none of this archive's
    // files open.
    for (const auto& [name, range] : buffer.GetFiles()) {
        if (manager.IsStreamLoaded(name))
            return false;
    }
    for (const auto& [name, range] : buffer.GetFiles())
        manager.LoadMemoryStream(name, buffer.GetBlocks(), static_cast<int32_t>(range.end),
                                 static_cast<int32_t>(range.start));
    return true;
}

AssetBundle* GetAssetBundle(WWW* self)
{
    WWW& download = Alive(self);
    if (!download.HasDownloadedOrMayBlock())
        return nullptr;
    // The type and the stream are looked at only after the download has ended.
    download.BlockUntilDone();
    // Cached downloads load their own bundle, so the archive steps below do not apply. The type
    // check is what makes the downcast valid.
    if (download.GetType() == WWW::Type::Cached) {
        AssetBundle* cached = static_cast<WWWCached&>(download).GetAssetBundle();
        if (cached)
            KeepAssetAcrossLevelLoad(*cached);
        return cached;
    }
    VornaWebStream* stream = download.GetWebStream();
    if (!stream || !stream->GetMemoryBuffer()) {
        LogError("Failed to load asset bundle");
        return nullptr;
    }
    const WebStreamMemoryBuffer& buffer = *stream->GetMemoryBuffer();
    const auto first = FindFirstFile(buffer);
    if (first) {
        // A second read of the property returns the bundle made by the first. Without this,
        // LoadArchiveFiles would find the names it opened itself and report a clash.
        if (auto* earlier = PPtr<AssetBundle>(stream->GetAssetBundle()).GetIfLoaded())
            return earlier;
    }
    // The test on first has to lead, as the name is read through it. A first file called
    // "CustomAssetBundle-a" passes, one called "level0" is refused.
    if (!first || !(StartsWith(first->first, "BuildPlayer-") || StartsWith(first->first, "CustomAssetBundle"))) {
        LogError(kNotABundle);
        return nullptr;
    }
    if (!LoadArchiveFiles(buffer)) {
        LogError(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the same files "
                              "are already loaded",
                              download.GetUrl().c_str()));
        return nullptr;
    }
    // Looks in the first file for the object with path ID 1. If that is no loadable AssetBundle,
    // an empty one is created in its place.
    const int32_t stored = GetPersistentManager().GetInstanceIDForPathID(first->first, 1);
    AssetBundle* bundle = PPtr<AssetBundle>(stored).Get();
    if (!bundle)
        bundle = CreateObject<AssetBundle>();
    if (!bundle) {
        LogError("Failed to load asset bundle");
        return nullptr;
    }
    // The bundle now keeps the stream alive, which it must, as the opened files read from the
    // stream's memory.
    bundle->SetDownload(std::make_shared<StreamBundleDownload>(*stream));
    // The stream remembers the bundle by instance ID and not by reference, so the two do not keep
    // each other alive.
    stream->SetAssetBundle(bundle->GetInstanceID());
    KeepAssetAcrossLevelLoad(*bundle);
    return bundle;
}

MonoString* GetURL(const std::string& url)
{
    // The pointer releases one reference on every way out, so the Retain that follows must come
    // before any return.
    const std::unique_ptr<WWW, ReleaseDownload> download(WWWCurl::Create(url, nullptr, -1, {}));
    download->Retain();
    if (!download->HasDownloadedOrMayBlock())
        return CStringToMonoString("");
    const std::span<const uint8_t> bytes = GetDownloadedBytes(*download);
    return BytesToMonoString({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void BindWWW(ScriptApi& api)
{
    // Functions taking the pointer by reference can replace or clear the script's handle; the rest
    // only read it. The lambdas exist to put Alive in front of a plain getter.
    api.Handle<WWW>("sealed class WWW")
        .Members({
            Method<&InitWWW>("internal InitWWW(url, byte[] postData, string[] headers)"),
            Method<&InitCachedWWW>("internal InitCachedWWW(url, version)"),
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
            Property<&GetAssetBundle>("assetBundle"),
            Method<&LoadVornaWeb>("LoadVornaWeb()"),
            StaticMethod<&GetURL>("GetURL(url)"),
        });
}

/// CacheIndex.
struct ScriptCacheIndex {
    MonoString* name = nullptr;
    int32_t bytesUsed = 0;
    int32_t expires = 0;
};

std::vector<ScriptCacheIndex> GetCacheIndex(CachingManager& cache)
{
    std::vector<CacheIndexRecord> records;
    cache.GetCacheIndex(records, true);
    // Only the low 32 bits of the expiry fit the script's int: 0x100000005 arrives as 5, and a set
    // bit 31 makes the number negative.
    std::vector<ScriptCacheIndex> index;
    for (const CacheIndexRecord& record : records)
        index.push_back({CStringToMonoString(record.name.c_str()), record.bytesUsed,
                         static_cast<int32_t>(record.expires & 0xffffffff)});
    return index;
}

void BindCaching(ScriptApi& api)
{
    api.Record<ScriptCacheIndex>("CacheIndex")
        .Fields({
            {"name", &ScriptCacheIndex::name},
            {"bytesUsed", &ScriptCacheIndex::bytesUsed},
            {"expires", &ScriptCacheIndex::expires},
        });
    using Cache = Through<&GetCachingManager>;
    // Members go to the manager that GetCachingManager returns. GetCacheIndex is a free function
    // that receives that manager as its argument, and it builds a new list on each read.
    api.Class("static class Caching")
        .Members({
            Cache::Method<&CachingManager::CleanCache>("CleanCache()"),
            Cache::Method<[](CachingManager& cache, const std::string& name) { return cache.DeleteCacheFolder(name); }>(
                "CleanNamedCache(name)"),
            Cache::Method<[](CachingManager& cache, const std::string& url) { return cache.DeleteFromCache(url); }>(
                "DeleteFromCache(url)"),
            Cache::Property<&GetCacheIndex>("index"),
            Cache::Property<&CachingManager::GetSpaceAvailable>("spaceAvailable"),
            Cache::Property<&CachingManager::GetSpaceUsed>("spaceUsed"),
            Cache::Property<&CachingManager::GetExpirationDelay, &CachingManager::SetExpirationDelay>(
                "expirationDelay"),
            Cache::Property<&CachingManager::IsEnabled, &CachingManager::SetEnabled>("enabled"),
        });
}

const BindingGroup kGroup(BindWWW);
// Separate from WWW's group, so the cache classes are declared by their own function.
const BindingGroup kCachingGroup(BindCaching);

} // namespace
} // namespace Vorna
