/*
 * Reopens a bundle that was stored in the cache before. Run reads the entry's index, compares the
 * version and opens each listed file as a stream; FinishOnMainThread then turns the first file
 * into an AssetBundle. The error text links the two: when it is empty, all the files are open and
 * listed in m_Files.
 */
#include "Runtime/Web/AsyncCachedVornaWebStream.h"

#include "Platform/System/File.h"
#include "Runtime/Persistence/AssetBundle.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/WebStreamConsumer.h"

#include <charconv>

namespace Vorna {

void AsyncCachedVornaWebStream::Fail(std::string error)
{
    m_Error = std::move(error);
    // What was opened before the failure belongs to no bundle.
    for (const std::string& name : m_Files)
        GetPersistentManager().UnloadStream(name);
    m_Files.clear();
}

void AsyncCachedVornaWebStream::Run()
{
    const std::string entry = GetCachingManager().GetEntryPath(m_Url);
    if (entry.empty())
        return Fail("Cannot find cache folder for " + m_Url);
    std::string info;
    if (!ReadStringFromFile(info, JoinPath(entry, "__info")))
        return Fail("Cannot read __info file.");
    // The first line is the version and the others are file names, so a usable index has at least
    // two.
    std::vector<std::string> lines = SplitString(info, '\n');
    std::erase(lines, std::string());
    if (lines.size() < 2)
        return Fail("__info format wrong.");
    int32_t version = 0;
    const auto [end, error] = std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), version);
    // The whole line must be the number: "4x" is refused even for version 4.
    if (error != std::errc() || end != lines[0].data() + lines[0].size() || version != m_Version)
        return Fail("Cached version outdated.");

    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& name = lines[i];
        // The index is a file on disk like any other: its names must stay inside the entry.
        if (!IsSafeEntryName(name))
            return Fail("Cannot load cached AssetBundle.");
        // Tested before opening, and a name joins m_Files only after its own load. Fail therefore
        // never unloads a stream that belongs to another bundle.
        if (GetPersistentManager().IsStreamLoaded(name)) {
            m_AlreadyLoaded = true;
            return Fail(
                "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.");
        }
        if (!GetPersistentManager().LoadFileStream(name, JoinPath(entry, name)))
            return Fail("Cannot load cached AssetBundle.");
        m_Files.push_back(name);
    }
    SetProgress(1);
}

void AsyncCachedVornaWebStream::FinishOnMainThread()
{
    if (m_Error.empty()) {
        // Without an error Run has opened at least one file, so there is a first one.
        const int32_t stored = GetPersistentManager().GetInstanceIDForPathID(m_Files.front(), 1);
        AssetBundle* bundle = PPtr<AssetBundle>(stored).Get();
        if (!bundle)
            bundle = CreateObject<AssetBundle>();
        std::vector<std::string> files = m_Files;
        bundle->SetCachedFiles(std::move(files));
        m_Result = bundle->GetInstanceID();
    }
    // Reached after a failure too, and only once the result is set.
    MarkDone();
}

AssetBundle* AsyncCachedVornaWebStream::GetAssetBundle() const
{
    return m_Result != 0 ? PPtr<AssetBundle>(m_Result).Get() : nullptr;
}

} // namespace Vorna
