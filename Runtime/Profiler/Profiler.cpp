/*
 * Builds one tree of timed samples per frame. OpenFrame starts the root, BeginSample and EndSample
 * move m_Current down and up, and CloseFrame hands the tree to the caller. Samples, names and
 * records lie in the caller's ProfilerStores, so ReleaseStores has to drop the pointers before
 * such stores go. The active flag lives outside the object and guards both beginning and ending.
 */
#include "Runtime/Profiler/Profiler.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

std::unique_ptr<Profiler> gProfiler;

std::string MakeMethodSampleName(const char* className, const char* methodName, std::string_view coroutineOwner)
{
    constexpr size_t kLongestCoroutineName = 511;
    if (coroutineOwner.empty())
        return FormatString("%s.%s()", className, methodName);
    return FormatString("Coroutine %s: %s.%s()", std::string(coroutineOwner).c_str(), className, methodName)
        .substr(0, kLongestCoroutineName);
}

} // namespace

void ProfilerStores::FreeSampleTree(ProfilerSample* root)
{
    FreeTreeBottomUp(root, [this](ProfilerSample* sample) { samplePool.Deallocate(sample); });
}

void Profiler::OpenFrame(ProfilerStores& stores, const ProfilerSampleInfo& rootInfo)
{
    m_Stores = &stores;
    m_Root = m_Current = NewSample(rootInfo);
    gIsProfilerActive = m_Root != nullptr;
    // The clock is read last, so that allocating the sample is not counted.
    if (m_Root)
        m_Root->time = GetProfilerTime();
}

ProfilerSample* Profiler::CloseFrame()
{
    gIsProfilerActive = false;
    // One reading ends the samples still open, from the innermost to the root: with the clock at
    // 100, one begun at 40 gets 60. After EndSample has ended the root there is nothing to walk,
    // but the root is still handed over.
    for (const uint64_t now = GetProfilerTime(); m_Current; m_Current = m_Current->parent)
        m_Current->time = now - m_Current->time;
    return std::exchange(m_Root, nullptr);
}

void Profiler::ReleaseStores(const ProfilerStores& stores)
{
    if (m_Stores != &stores)
        return;
    if (m_Root)
        CloseFrame();
    m_Stores = nullptr;
    m_Current = nullptr;
}

ProfilerSample* Profiler::NewSample(const ProfilerSampleInfo& info)
{
    void* memory = m_Stores->samplePool.AllocateElement();
    if (!memory && m_Stores->outOfMemoryCallback) {
        m_Stores->outOfMemoryCallback(*m_Stores);
        memory = m_Stores->samplePool.AllocateElement();
    }
    if (!memory) {
        gIsProfilerActive = false;
        LogError("Out of memory.");
        return nullptr;
    }
    return new (memory) ProfilerSample{.info = &info};
}

bool Profiler::BeginSample(const ProfilerSampleInfo& info)
{
    ProfilerSample* const sample = IsActive() ? NewSample(info) : nullptr;
    if (!sample)
        return false;
    sample->parent = m_Current;
    sample->nextSibling = std::exchange(m_Current->firstChild, sample);
    m_Current = sample;
    sample->time = GetProfilerTime();
    return true;
}

void Profiler::BeginSampleByName(std::string_view name)
{
    if (!IsActive())
        return;
    auto entry = m_Stores->namedInfos.find(name);
    if (entry == m_Stores->namedInfos.end()) {
        entry = m_Stores->namedInfos.try_emplace(std::string(name)).first;
        // The map's nodes do not move, so the record can point into its own key instead of holding
        // a copy.
        entry->second = {entry->first.c_str(), ProfilerGroup::Scripts};
    }
    BeginSample(entry->second);
}

void Profiler::EndSample(uint64_t now)
{
    if (!IsActive())
        return;
    m_Current->time = now - m_Current->time;
    m_Current = m_Current->parent;
    // Only the root has no parent, so this is one end more than there were beginnings. The tree
    // stays in m_Root for CloseFrame.
    if (!m_Current) {
        gIsProfilerActive = false;
        LogError("Profile Begin / End block is not balanced.");
    }
}

const ProfilerSampleInfo* Profiler::FindMethodSampleInfo(ProfiledMethod method) const
{
    const auto entry = m_Stores->methodInfos.find(method);
    return entry != m_Stores->methodInfos.end() ? entry->second : nullptr;
}

const ProfilerSampleInfo& Profiler::GetMethodSampleInfo(ProfiledMethod method, const char* className,
                                                        const char* methodName, std::string_view coroutineOwner,
                                                        ProfilerSampleKind kind)
{
    const ProfilerSampleInfo*& info = m_Stores->methodInfos[method];
    if (!info) {
        const std::string name = MakeMethodSampleName(className, methodName, coroutineOwner);
        // Leaves room for the terminator, which is copied too: "A.B()" takes six characters.
        const std::span<char> storedName = m_Stores->nameArena.AllocateArray<char>(name.size() + 1);
        std::copy_n(name.c_str(), storedName.size(), storedName.begin());
        ProfilerSampleInfo& record = m_Stores->nameArena.AllocateArray<ProfilerSampleInfo>(1).front();
        record = {storedName.data(), ProfilerGroup::Scripts, kind};
        info = &record;
    }
    return *info;
}

void Profiler::ForgetMethods()
{
    // Records and names stay in the arena, so samples already recorded can still point at them.
    if (m_Stores)
        m_Stores->methodInfos.clear();
}

void CreateProfiler()
{
    DestroyProfiler();
    gProfiler = std::make_unique<Profiler>();
}

void DestroyProfiler()
{
    // A flag left set would let IsActive say yes after the object is gone.
    gIsProfilerActive = false;
    gProfiler.reset();
}

Profiler* GetProfiler()
{
    return gProfiler.get();
}

} // namespace Vorna
