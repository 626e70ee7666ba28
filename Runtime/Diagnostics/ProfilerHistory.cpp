/*
 * Turns what the profiler records into a bounded list of finished frames. MarkFrameStart lets
 * BeginFrame open a frame, MarkFrameEnd stops its recording, CollectFrameStatistics adds counters,
 * and the next BeginFrame files it through EndFrame and RecordFrame. Filing corrects the samples
 * for the profiler's own cost, merges equal siblings, turns ticks into nanoseconds and sums the
 * time by group, in that order. Samples live in the pools of the history's stores, so a frame must
 * give its tree back before those stores go.
 */
#include "Runtime/Diagnostics/ProfilerHistory.h"

#include "Platform/System/SystemInfo.h"
#include "Platform/System/SystemThreads.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Diagnostics/ProfilerLog.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>

namespace Vorna {
namespace {

// Samples point at these records rather than copy them, so they must outlive every history.
constexpr ProfilerSampleInfo kFrameRoot{"Frame", ProfilerGroup::Other};
constexpr ProfilerSampleInfo kOverhead{"Overhead", ProfilerGroup::Overhead};

std::unique_ptr<ProfilerHistory> gProfilerHistory;
/// The history whose stores the profiler records into.
ProfilerHistory* gRecordingHistory = nullptr;
// The thread that made the first history. The CPU time of each frame is measured on it.
ThreadID gMainThread = 0;

// The callback is a plain function and cannot carry a history with it, so the global says whose
// oldest frame to give up for room.
void DropOldestRecordedFrame(ProfilerStores&)
{
    if (gRecordingHistory)
        gRecordingHistory->DropOldestFrame();
}

ProfilerTimeSlot GetTimeSlot(ProfilerGroup group)
{
    // Groups without a slot of their own are counted together as Other.
    switch (group) {
    case ProfilerGroup::Render: return ProfilerTimeSlot::Render;
    case ProfilerGroup::Scripts: return ProfilerTimeSlot::Scripts;
    case ProfilerGroup::Physics: return ProfilerTimeSlot::Physics;
    case ProfilerGroup::GarbageCollection: return ProfilerTimeSlot::GarbageCollection;
    default: return ProfilerTimeSlot::Other;
    }
}

uint64_t SubtractAtMost(uint64_t value, uint64_t amount)
{
    // Stops at zero, since the times are unsigned: 5 less 8 would otherwise wrap to a huge time.
    return value - std::min(value, amount);
}

bool IsHooked(const ProfilerSample& sample)
{
    return sample.info && sample.info->kind == ProfilerSampleKind::HookedMethod;
}

/// Takes the profiler's own part out of the sample's time, and returns the overhead that it caused in its ancestors.
uint64_t CompensateOwnOverhead(ProfilerSample& sample, const ProfilerOverhead& overhead)
{
    // One timer reading falls within the sample's own time. A hooked method also contains the cost
    // of an empty call. What is returned lies outside the sample, but inside the samples around
    // it.
    sample.time = SubtractAtMost(sample.time, overhead.timerReadOverhead);
    switch (sample.info->kind) {
    case ProfilerSampleKind::HookedMethod:
        sample.time = SubtractAtMost(sample.time, overhead.emptyCallOverhead);
        return overhead.hookOverhead;
    case ProfilerSampleKind::InvokedMethod: return overhead.methodSampleOverhead;
    case ProfilerSampleKind::Named: return overhead.samplePairOverhead;
    }
    return 0;
}

/// A sample whose children are being compensated, with what it has gathered from them so far.
struct CompensationLevel {
    ProfilerSample* sample;
    // What the children and all below them cost, not just the direct children.
    uint64_t childOverhead;
    // The children's times after their own correction.
    uint64_t childTime;
};

/// The levels that wait above the one being compensated. Kept from frame to frame, so that compensating a frame no
/// deeper than an earlier one allocates nothing.
std::vector<CompensationLevel> gCompensationLevels;

/// Moves the later sibling's children in front of the sample's own, and frees it.
void MergeInto(ProfilerStores& stores, ProfilerSample& sample, ProfilerSample& later)
{
    if (ProfilerSample* moved = later.firstChild) {
        // Finds the last of the moved children, to hang the sample's own behind it: C and D moved
        // to a sample with A and B give C, D, A, B. Names that now occur twice are merged when the
        // walk enters this sample.
        for (;; moved = moved->nextSibling) {
            moved->parent = &sample;
            if (!moved->nextSibling)
                break;
        }
        moved->nextSibling = sample.firstChild;
        sample.firstChild = later.firstChild;
    }
    sample.time += later.time;
    sample.memory += later.memory;
    // The later sibling has not taken in any other itself, so it stands for one call.
    sample.calls += 1;
    stores.samplePool.Deallocate(&later);
}

/// A record met among one parent's children, with the first of them that has its name.
struct FirstOfName {
    const ProfilerSampleInfo* info;
    ProfilerSample* sample;
};

/// The first of the earlier siblings with the sample's name, or null when it is the first. Siblings mostly come in runs
/// of one record, so the last record found is tried first, then every record met, and only then the names.
ProfilerSample* FindFirstOfName(std::vector<FirstOfName>& met, size_t& lastFound, ProfilerSample& sample)
{
    const ProfilerSampleInfo* const info = sample.info;
    if (lastFound < met.size() && met[lastFound].info == info)
        return met[lastFound].sample;
    for (size_t i = 0; i < met.size(); ++i) {
        if (met[i].info == info) {
            lastFound = i;
            return met[i].sample;
        }
    }
    // The sample counts as its own first unless an earlier record has the same name. The record is
    // noted in both cases, so names are compared once for each new record and later samples are
    // found by pointer. The samples noted are those that stay in the list, so none of them is
    // freed by a merge.
    ProfilerSample* first = &sample;
    for (const FirstOfName& entry : met) {
        if (std::strcmp(entry.info->name, info->name) == 0) {
            first = entry.sample;
            break;
        }
    }
    lastFound = met.size();
    met.push_back({info, first});
    return first != &sample ? first : nullptr;
}

/// Merges each child into the first sibling of its name, in list order. The list of records met is only scratch, shared
/// by every parent.
void MergeEqualSiblings(ProfilerStores& stores, ProfilerSample& parent, std::vector<FirstOfName>& met)
{
    met.clear();
    size_t lastFound = 0;
    // Walks by the link that leads to a sample, so that one can be taken out without knowing the
    // sibling before it. After a removal the same link already leads to the next.
    for (ProfilerSample** link = &parent.firstChild; *link;) {
        ProfilerSample* const sample = *link;
        if (ProfilerSample* const first = FindFirstOfName(met, lastFound, *sample)) {
            *link = sample->nextSibling;
            // The sample is out of the list by now, as it must be: merging hands it back to the
            // pool.
            MergeInto(stores, *first, *sample);
        } else {
            link = &sample->nextSibling;
        }
    }
}

/// Frees the hooked calls under a hooked method that took too little time to be worth keeping.
void PruneShortHookedCalls(ProfilerStores& stores, ProfilerSample& parent)
{
    for (ProfilerSample** link = &parent.firstChild; *link;) {
        ProfilerSample* const child = *link;
        // The times compared are nanoseconds, as the children have been converted before their
        // parent is pruned. A call that allocated memory stays however short it was.
        if (child->memory == 0 && child->time < Profiler::kMinimumHookSampleTime && IsHooked(*child)) {
            *link = child->nextSibling;
            stores.FreeSampleTree(child);
        } else {
            link = &child->nextSibling;
        }
    }
}

void AddToSlot(std::array<int32_t, size_t(ProfilerTimeSlot::Count)>& slots, ProfilerGroup group, int64_t amount)
{
    int32_t& slot = slots[size_t(GetTimeSlot(group))];
    // Added as unsigned, so that an overflow wraps instead of being undefined. Negative amounts
    // work too: adding -3 as unsigned to 10 gives 7.
    slot = static_cast<int32_t>(static_cast<uint32_t>(slot) + static_cast<uint32_t>(amount));
}

int32_t LowTime(const ProfilerSample& sample)
{
    // Keeps the low 32 bits, to match the slots. In nanoseconds that is exact up to about 2.1
    // seconds.
    return static_cast<int32_t>(static_cast<uint32_t>(sample.time));
}

struct ObjectTally {
    int32_t count = 0;
    int64_t bytes = 0;
};

/// Counts the objects of each class and its derived classes, with their memory, in one walk of the objects. A name that
/// no class has counts none.
template <size_t N> std::array<ObjectTally, N> TallyObjects(const std::array<const char*, N>& classNames)
{
    // Each name needs a bit of its own in the byte kept for a class.
    static_assert(N <= 8);
    // The tallies that each class counts in, a bit for each, so that an object costs one look-up of its class.
    std::array<uint8_t, kClassIDLimit> talliesOfClass{};
    // A class derived from the second name gets the bit 0b010. Where one name is a base of
    // another, an object of the derived class counts for both.
    for (size_t i = 0; i < N; ++i) {
        const ClassID base = ClassNameToID(classNames[i]);
        for (size_t classIndex = 0; classIndex < kClassIDLimit; ++classIndex)
            if (IsDerivedFromClassID(static_cast<ClassID>(classIndex), base))
                talliesOfClass[classIndex] |= uint8_t(1u << i);
    }

    std::array<ObjectTally, N> tallies{};
    ForEachObjectInMemory([&](const Object& object) {
        const size_t classIndex = ToIndex(object.GetClassID());
        const unsigned counted = classIndex < kClassIDLimit ? talliesOfClass[classIndex] : 0;
        if (counted == 0)
            return;
        // A negative size counts as nothing, rather than lowering the total.
        const int64_t bytes = std::max(object.GetMemorySize(), 0);
        for (size_t i = 0; i < N; ++i) {
            if (counted >> i & 1) {
                ++tallies[i].count;
                tallies[i].bytes += bytes;
            }
        }
    });
    return tallies;
}

void CollectRenderingStatistics(ProfilerFrame& frame)
{
    // Without a device the frame keeps the values it was made with.
    if (!IsGfxDevice())
        return;
    const GfxDeviceStats& stats = GetGfxDevice().GetStats();
    frame.drawCalls = stats.frame.drawCalls;
    frame.triangles = stats.frame.triangles;
    frame.vertices = stats.frame.vertices;
    frame.usedTextures = static_cast<int32_t>(stats.frame.usedTextures.size());
    // The texture's ID serves as the object's instance ID here. A texture that is no longer found
    // still counts as used, but adds no bytes.
    for (const TextureID texture : stats.frame.usedTextures)
        if (const auto* found = dynamic_pptr_cast<const Texture*>(FindObject(ToUnderlying(texture))))
            frame.usedTextureBytes += std::max(found->GetMemorySize(), 0);
    frame.renderTextures = RenderTexture::GetCreatedRenderTextureCount();
    frame.renderTextureBytes = stats.renderTextureBytes;
    frame.renderTextureSwitches = stats.frame.renderTextureSwitches;
    frame.screenWidth = stats.screenWidth;
    frame.screenHeight = stats.screenHeight;
    frame.screenAntiAliasing = stats.screenAntiAliasing;
    frame.screenBytes = stats.screenBytes;
    frame.vboCount = static_cast<int32_t>(GetVBOCount());
    frame.vboBytes = static_cast<int64_t>(GetTotalVBOMemory());
    frame.vertexBufferUploads = stats.frame.vertexBuffers.uploads;
    frame.vertexBufferUploadBytes = stats.frame.vertexBuffers.bytes;
    frame.indexBufferUploads = stats.frame.indexBuffers.uploads;
    frame.indexBufferUploadBytes = stats.frame.indexBuffers.bytes;
    // Widened before the multiplication, since 2048 MB is already more bytes than a signed 32-bit
    // number holds.
    frame.videoMemoryBytes = static_cast<int64_t>(GetGraphicsCaps().videoMemoryMB) * 1024 * 1024;
}

ProfilerOverhead InNanoseconds(const ProfilerOverhead& ticks)
{
    // The values are matched by position, so they must follow the order of the fields in the
    // struct.
    return {
        ProfilerTicksToNanoseconds(ticks.hookOverhead),       ProfilerTicksToNanoseconds(ticks.methodSampleOverhead),
        ProfilerTicksToNanoseconds(ticks.samplePairOverhead), ProfilerTicksToNanoseconds(ticks.timerOverhead),
        ProfilerTicksToNanoseconds(ticks.timerReadOverhead),  ProfilerTicksToNanoseconds(ticks.emptyCallOverhead)};
}

} // namespace

// Corrects children before their parent, because a parent's time contains the cost of recording
// all that lies below it. Say the timer costs 1, an empty call 2 and a hook 5: two hooked leaves
// of 30 become 27 each and pass up 10 in all. A parent of 100 then drops to 90, before its own
// correction.
void CompensateProfilerOverhead(ProfilerSample& root, const ProfilerOverhead& overhead)
{
    // Not recursive: a script that never ends its samples makes a tree as deep as it likes. The levels above wait on a
    // stack; a sample without children, as most are, is compensated in its parent's loop.
    std::vector<CompensationLevel>& above = gCompensationLevels;
    above.clear();
    CompensationLevel level{&root, 0, 0};
    ProfilerSample* child = root.firstChild;
    for (;;) {
        for (; child && !child->firstChild; child = child->nextSibling) {
            level.childOverhead += CompensateOwnOverhead(*child, overhead);
            level.childTime += child->time;
        }
        // The loop stopped at a child with children of its own. The current level waits while that
        // child is worked through.
        if (child) {
            above.push_back(level);
            level = {child, 0, 0};
            child = child->firstChild;
            continue;
        }
        ProfilerSample& sample = *level.sample;
        // The measured overhead is an estimate and may be too large, so the time is kept from
        // falling below the sum of the children.
        sample.time = std::max(SubtractAtMost(sample.time, level.childOverhead), level.childTime);
        // The root has been cleared of what its children caused, and takes no correction of its
        // own.
        if (above.empty())
            return;
        // Passes up both what came from below and what this sample caused. The call also shortens
        // the sample, so its time must be added to the parent's sum after it.
        const uint64_t caused = level.childOverhead + CompensateOwnOverhead(sample, overhead);
        level = above.back();
        above.pop_back();
        level.childOverhead += caused;
        level.childTime += sample.time;
        child = sample.nextSibling;
    }
}

// Leaves the root's own time in ticks, for the caller to convert. Every sample below it that
// survives merging is converted once: a leaf when the walk passes it, any other when the walk
// leaves it.
void MergeProfilerSamples(ProfilerStores& stores, ProfilerSample& root)
{
    // Not recursive, for the same reason; the walk climbs back by the parent links. A sample's children are merged as
    // the walk enters it, and once all below it are done, its short hooked calls are pruned and its time converted.
    std::vector<FirstOfName> met;
    MergeEqualSiblings(stores, root, met);
    ProfilerSample* parent = &root;
    ProfilerSample* child = root.firstChild;
    for (;;) {
        if (child && child->firstChild) {
            MergeEqualSiblings(stores, *child, met);
            // Steps down: the child becomes the parent, and its first child the next to visit.
            // There still is one, because merging keeps the first of each name.
            parent = std::exchange(child, child->firstChild);
        } else if (child) {
            child->time = ProfilerTicksToNanoseconds(child->time);
            child = child->nextSibling;
        } else {
            // Nothing below this sample will be visited again, so its children can be freed here
            // without pulling the walk's place from under it.
            if (IsHooked(*parent))
                PruneShortHookedCalls(stores, *parent);
            if (parent == &root)
                return;
            parent->time = ProfilerTicksToNanoseconds(parent->time);
            child = parent->nextSibling;
            parent = parent->parent;
        }
    }
}

// Gives each group the time spent in it but not in nested samples of other groups. Scripts of 10
// with physics of 3 inside add 10 to scripts, then 3 to physics and -3 to scripts, which leaves 7
// and 3. Children of the same group as their parent change nothing, as its time already contains
// them. Under a root the top samples are added without being taken from it. A sign of -1 takes the
// same amounts out again.
void AddProfilerGroupTimes(const ProfilerSample& sample, bool isRoot, int sign,
                           std::array<int32_t, size_t(ProfilerTimeSlot::Count)>& slots)
{
    // Not recursive either; the walk climbs back by the parent links.
    const ProfilerSample* parent = &sample;
    const ProfilerSample* child = sample.firstChild;
    while (child || parent != &sample) {
        // The siblings are used up, so the walk goes on after their parent. It ends on being back
        // at the starting sample with none left, and so does not stray into that sample's own
        // siblings.
        if (!child) {
            child = parent->nextSibling;
            parent = parent->parent;
            continue;
        }
        const bool isTopLevel = isRoot && parent == &sample;
        if (isTopLevel || child->info->group != parent->info->group) {
            AddToSlot(slots, child->info->group, int64_t{sign} * LowTime(*child));
            if (!isTopLevel)
                AddToSlot(slots, parent->info->group, -int64_t{sign} * LowTime(*child));
        }
        if (child->firstChild)
            parent = std::exchange(child, child->firstChild);
        else
            child = child->nextSibling;
    }
}

ProfilerHistory::ProfilerHistory()
{
    if (!gMainThread)
        gMainThread = GetCurrentThreadID();
}

ProfilerHistory::~ProfilerHistory()
{
    // Recording must stop before the tree is freed, and the frames must go back to the pools
    // before the profiler is told to let go of the stores.
    if (m_IsFrameOpen)
        MarkFrameEnd();
    SetLogFile("");
    ClearFrames();
    if (gRecordingHistory == this)
        gRecordingHistory = nullptr;
    // The profiler may be gone before the history is.
    if (Profiler* profiler = GetProfiler())
        profiler->ReleaseStores(m_Stores);
}

void ProfilerHistory::SetEnabled(bool enabled)
{
    using enum ProfilerFlags;
    m_Enabled = enabled;
    // The flags are built anew each time, so disabling clears them all, and a changed option takes
    // effect with the next call. A profiler must exist by then.
    ProfilerFlags flags = None;
    if (enabled) {
        flags = m_SecondaryMode ? AlternateRecording : RecordFrames;
        if (m_CompensateOverhead)
            flags |= CompensateOverhead;
        if (m_SkipScriptCallSamples)
            flags |= Deep;
    }
    GetProfiler()->SetFlags(flags);
}

void ProfilerHistory::SetLogFile(const std::string& path)
{
    // Setting the same path again must not reopen the file, as opening empties it.
    if (path == m_LogPath)
        return;
    m_LogPath = path;
    if (m_LogStream) {
        m_LogStream->flush();
        m_LogStream->close();
        m_LogStream.reset();
    }
    if (!path.empty())
        m_LogStream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
}

void ProfilerHistory::MarkFrameStart()
{
    // BeginFrame does nothing until this has been called.
    m_IsFrameOpen = true;
    if (m_CurrentFrame)
        m_CurrentFrame->resumeTicks = GetProfilerTime();
}

void ProfilerHistory::BeginFrame()
{
    if (!m_IsFrameOpen)
        return;
    Profiler& profiler = *GetProfiler();
    // Makes room first, so that the frame about to be filed does not take the list past its limit.
    if (m_Frames.size() >= kMaximumFrames)
        DropOldestFrame();

    // Tops the pool up ahead of the recording, so that fewer blocks need to be allocated in the
    // middle of a measured frame.
    const size_t wanted = HasAny(profiler.GetFlags(), ProfilerFlags::Deep) ? kPoolSizeWithoutScriptCalls : kPoolSize;
    const size_t held = m_Stores.samplePool.GetBlockCount() * ProfilerStores::kSampleBlockSize;
    if (held < wanted)
        m_Stores.samplePool.PreallocateMemory(wanted - held);

    // The last frame is filed before the profiler opens a new one, because filing checks whether
    // the profiler still records into the old root.
    EndFrame();

    // Both are set before the frame is opened, so that running out of memory can already drop an
    // old frame.
    gRecordingHistory = this;
    m_Stores.outOfMemoryCallback = &DropOldestRecordedFrame;
    profiler.OpenFrame(m_Stores, kFrameRoot);
    ProfilerSample* const root = profiler.GetFrameRoot();
    if (!root) {
        // No frame was opened, so the history must not be asked to make room for one.
        m_Stores.outOfMemoryCallback = nullptr;
        return;
    }
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const ProfilerProbe probe{common.beginGUI, &ProfilerMethodEnterHook, &ProfilerMethodLeaveHook};
    // Measured before the frame's clock is started below, so that the measuring is not counted in
    // the frame. Without the scripting method there is no probe for the hooks.
    profiler.CalculateOverhead(common.beginGUI ? &probe : nullptr);

    m_CurrentFrame = std::make_unique<ProfilerFrame>();
    ProfilerFrame& frame = *m_CurrentFrame;
    frame.root = root;
    frame.startTicks = frame.resumeTicks = GetProfilerTime();
    root->time = frame.startTicks;
    frame.cpuTimeStart = GetThreadCPUTime(gMainThread);
    // A frame that is thrown away later has used up its index as well, so the indices in the list
    // may have gaps.
    frame.frameIndex = m_FrameCount++;
}

void ProfilerHistory::MarkFrameEnd()
{
    if (!m_IsFrameOpen)
        return;
    m_IsFrameOpen = false;
    Profiler* const profiler = GetProfiler();
    // The profiler may have no frame, or one that is not this history's, and that one must not be
    // closed here.
    if (!m_CurrentFrame || !profiler || profiler->GetFrameRoot() != m_CurrentFrame->root)
        return;
    // Has to be read while the frame is still open. A frame during which recording was off is
    // discarded by EndFrame.
    m_CurrentFrame->stayedActive = Profiler::IsActive();
    profiler->CloseFrame();
}

void ProfilerHistory::CollectFrameStatistics()
{
    if (!m_CurrentFrame)
        return;
    ProfilerFrame& frame = *m_CurrentFrame;
    frame.workingSet = GetResidentMemoryBytes();
    // The first frame has nothing to be compared with, and so reports no change.
    if (m_LastWorkingSet == 0)
        m_LastWorkingSet = frame.workingSet;
    frame.workingSetDelta = frame.workingSet - m_LastWorkingSet;
    m_LastWorkingSet = frame.workingSet;

    const auto [textures, meshes, clips] = TallyObjects(std::array{"Texture2D", "Mesh", "AnimationClip"});
    frame.textureCount = textures.count;
    frame.textureBytes = textures.bytes;
    frame.meshCount = meshes.count;
    frame.meshBytes = meshes.bytes;
    frame.animationClipCount = clips.count;
    frame.animationClipBytes = clips.bytes;
    frame.objectCount = static_cast<int32_t>(GetLoadedObjectCount());

    CollectRenderingStatistics(frame);
    frame.visibleSkinnedMeshes = static_cast<int32_t>(SkinnedMeshRenderer::CountSkinList());
    if (const AnimationManager* animation = FindManager<AnimationManager>())
        frame.animations = static_cast<int32_t>(animation->GetAnimationCount());

    if (const Profiler* profiler = GetProfiler())
        frame.overhead = InNanoseconds(profiler->GetOverhead());
    // Counts the whole blocks that are held, filled or not.
    frame.sampleMemory = static_cast<int64_t>(m_Stores.samplePool.GetBlockCount() * ProfilerStores::kSampleBlockSize);
    frame.nameMemory = static_cast<int64_t>(m_Stores.nameArena.GetBlockCount() * ProfilerStores::kNameBlockSize);
}

void ProfilerHistory::EndFrame()
{
    if (!m_CurrentFrame)
        return;
    if (m_IsFrameOpen && GetProfiler() && GetProfiler()->GetFrameRoot() == m_CurrentFrame->root) {
        // The loop began a frame without ending the last: what it recorded is cut short.
        GetProfiler()->CloseFrame();
        m_CurrentFrame->stayedActive = false;
    }
    // Taken out of the member first, so the history has no current frame however this ends.
    std::unique_ptr<ProfilerFrame> frame = std::move(m_CurrentFrame);
    frame->cpuTime = GetThreadCPUTime(gMainThread) - frame->cpuTimeStart;
    if (!frame->stayedActive || !frame->root) {
        DeleteFrame(frame.release());
        return;
    }
    frame->totalTicks = GetProfilerTimeSince(frame->startTicks);
    RecordFrame(std::move(frame));
}

void ProfilerHistory::RecordFrame(std::unique_ptr<ProfilerFrame> frame)
{
    ProfilerSample& root = *frame->root;
    const Profiler* profiler = GetProfiler();
    // Must come before merging, which turns many calls into one sample: the cost would then be
    // taken off once instead of once for each call.
    if (profiler && HasAny(profiler->GetFlags(), ProfilerFlags::CompensateOverhead))
        CompensateProfilerOverhead(root, profiler->GetOverhead());
    MergeProfilerSamples(m_Stores, root);
    root.time = ProfilerTicksToNanoseconds(root.time);

    // Shows the time that no top sample accounts for as one of its own, at the front of the list:
    // a root of 16 ms with children of 13 ms gets an overhead of 3 ms. Both sides are in
    // nanoseconds by now. If the pool has no room, the frame goes without it.
    if (void* memory = m_Stores.samplePool.AllocateElement()) {
        uint64_t covered = 0;
        for (const ProfilerSample* child = root.firstChild; child; child = child->nextSibling)
            covered += child->time;
        root.firstChild = new (memory) ProfilerSample{.time = SubtractAtMost(root.time, covered),
                                                      .info = &kOverhead,
                                                      .nextSibling = root.firstChild,
                                                      .parent = &root};
    }
    if (!root.firstChild) {
        DeleteFrame(frame.release());
        return;
    }
    AddProfilerGroupTimes(root, true, 1, frame->groupTimes);
    ComputeSelection(*frame);
    // From here on the list owns the frame through a plain pointer, so it must leave by way of
    // DeleteFrame.
    m_Frames.push_back(frame.release());
    if (m_LogStream)
        WriteProfilerFrameLog(*this, *m_Frames.back(), *m_LogStream);
}

// Follows the selected path down from the root, one name between slashes per level. A name matches
// the first child that begins with it, so "Phys" finds "Physics", and an empty one takes the first
// child. If a level has no match, the selection stays at zero.
void ProfilerHistory::ComputeSelection(ProfilerFrame& frame) const
{
    frame.selectedGroupTimes = {};
    frame.selectedTime = 0;
    if (m_SelectedPath.empty())
        return;
    const ProfilerSample* found = frame.root;
    // For "Update/Physics", of 14 characters, the parts start at 0 and 7. The next start would be
    // 15, past the end, which stops the loop.
    for (size_t start = 0; found && start <= m_SelectedPath.size();) {
        const size_t end = std::min(m_SelectedPath.find('/', start), m_SelectedPath.size());
        const std::string_view segment = std::string_view(m_SelectedPath).substr(start, end - start);
        const ProfilerSample* child = found->firstChild;
        while (child && !std::string_view(child->info->name).starts_with(segment))
            child = child->nextSibling;
        found = child;
        start = end + 1;
    }
    if (!found)
        return;
    // The selected sample's whole time goes to its own group first. The call after it then moves
    // the parts spent in other groups over to those.
    AddToSlot(frame.selectedGroupTimes, found->info->group, LowTime(*found));
    AddProfilerGroupTimes(*found, false, 1, frame.selectedGroupTimes);
    frame.selectedTime = LowTime(*found);
}

ProfilerFrame* ProfilerHistory::FindFrame(int frameIndex)
{
    if (m_Frames.empty())
        return nullptr;
    if (frameIndex == -1)
        return m_Frames.back();
    // Right as long as the indices run without gaps up to the newest. With 100 frames ending at
    // index 250, frame 200 is guessed at 100 + 200 - 250 - 1 = 49. After a gap the guess misses,
    // and the list is searched.
    const int64_t guess = int64_t(m_Frames.size()) + frameIndex - m_Frames.back()->frameIndex - 1;
    if (guess >= 0 && guess < int64_t(m_Frames.size()) && m_Frames[size_t(guess)]->frameIndex == frameIndex)
        return m_Frames[size_t(guess)];
    for (ProfilerFrame* frame : m_Frames)
        if (frame->frameIndex == frameIndex)
            return frame;
    return nullptr;
}

void ProfilerHistory::DropOldestFrame()
{
    // The last remaining frame is kept, even when memory runs out.
    if (m_Frames.size() < 2)
        return;
    // The selected frame is spared, and the one after it goes instead.
    const size_t dropped = m_Frames.front()->frameIndex == m_SelectedFrame ? 1 : 0;
    DeleteFrame(m_Frames[dropped]);
    m_Frames.erase(m_Frames.begin() + ptrdiff_t(dropped));
}

void ProfilerHistory::DeleteFrame(ProfilerFrame* frame)
{
    // The samples belong to the pool and not to the frame, so deleting the frame alone would leave
    // them allocated.
    if (frame->root)
        m_Stores.FreeSampleTree(frame->root);
    delete frame;
}

void ProfilerHistory::ClearFrames()
{
    if (m_CurrentFrame) {
        // The profiler must stop writing into the tree before it is freed.
        if (m_IsFrameOpen && GetProfiler() && GetProfiler()->GetFrameRoot() == m_CurrentFrame->root)
            GetProfiler()->CloseFrame();
        m_IsFrameOpen = false;
        DeleteFrame(m_CurrentFrame.release());
    }
    for (ProfilerFrame* frame : m_Frames)
        DeleteFrame(frame);
    m_Frames.clear();
    // Names and records can go now that no sample is left to point at them.
    m_Stores.nameArena.Reset();
    m_Stores.methodInfos.clear();
    m_Stores.namedInfos.clear();
    m_FrameCount = 0;
    m_LastWorkingSet = 0;
    m_SelectedFrame = -1;
}

const std::vector<ProfilerChartSeries>& ProfilerHistory::GetChartSeries()
{
    using enum ProfilerChartSeries::Kind;
    // The numbers are those that GetProfilerChartValue takes. They are written out for five time
    // slots: 3 to 7 for the groups, 8 to 12 for the selection, then the rest from 13. A new slot
    // would shift that function's ranges, and these numbers must then follow.
    static const std::vector<ProfilerChartSeries> kSeries = {
        {"Draw Calls", 0, Count},       {"Triangles", 1, Count},
        {"Vertices", 2, Count},         {"Rendering", 3, Time},
        {"Scripts", 4, Time},           {"Physics", 5, Time},
        {"GarbageCollector", 6, Time},  {"Others", 7, Time},
        {"SelectedRendering", 8, Time}, {"SelectedScripts", 9, Time},
        {"SelectedPhysics", 10, Time},  {"SelectedGarbageCollector", 11, Time},
        {"SelectedOthers", 12, Time},   {"Total Allocated", 13, Bytes},
        {"Texture Memory", 14, Bytes},  {"Object Count", 15, Count},
    };
    return kSeries;
}

int64_t GetProfilerChartValue(const ProfilerFrame& frame, int32_t value)
{
    constexpr int32_t kGroupTimes = 3;
    constexpr int32_t kSelectedGroupTimes = kGroupTimes + int32_t(ProfilerTimeSlot::Count);
    constexpr int32_t kAfterGroupTimes = kSelectedGroupTimes + int32_t(ProfilerTimeSlot::Count);
    switch (value) {
    case 0: return frame.drawCalls;
    case 1: return frame.triangles;
    case 2: return frame.vertices;
    case kAfterGroupTimes: return frame.workingSet;
    case kAfterGroupTimes + 1: return frame.usedTextureBytes;
    case kAfterGroupTimes + 2: return frame.objectCount;
    default: break;
    }
    if (value >= kGroupTimes && value < kSelectedGroupTimes)
        return frame.groupTimes[size_t(value - kGroupTimes)];
    if (value >= kSelectedGroupTimes && value < kAfterGroupTimes)
        return frame.selectedGroupTimes[size_t(value - kSelectedGroupTimes)];
    // A number that stands for no series gives zero.
    return 0;
}

void CreateProfilerHistory()
{
    // The old history is destroyed before the new one is made, so that its destructor cannot close
    // a frame or release stores with the new one already in place.
    DestroyProfilerHistory();
    gProfilerHistory = std::make_unique<ProfilerHistory>();
}

void DestroyProfilerHistory()
{
    gProfilerHistory.reset();
}

ProfilerHistory* GetProfilerHistory()
{
    // Null before a history is created and after it is destroyed.
    return gProfilerHistory.get();
}

} // namespace Vorna
