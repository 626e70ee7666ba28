/*
 * Stores, edits, cuts and measures the curves and events of an animation clip. Edits come in
 * through `SetCurve`, which sends a transform's rotation, position or scale to curves merged one
 * component at a time, and anything else to float curves. Edits that can move a key or an event
 * drop the two cached time ranges, which are worked out again when next asked for, and then call
 * one shared callback with the clip's users. `Transfer` moves the same lists to and from storage,
 * and for a compressed clip packs the rotation curves on the way out and unpacks them on the way
 * in.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Serialize/CurveTraits.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <climits>

namespace Vorna {

template <> struct TransferTraits<QuaternionCurve> {
    static const char* GetTypeName() { return "QuaternionCurve"; }
    template <class Visitor> static void Transfer(QuaternionCurve& record, Visitor& transfer)
    {
        transfer.Transfer(record.curve, "curve");
        transfer.Transfer(AsAlignedString(record.path), "path");
    }
};

// `hash` is left out of the stored fields: it caches a binding, which the animation that samples
// the curve makes for itself.
template <> struct TransferTraits<Vector3Curve> {
    static const char* GetTypeName() { return "Vector3Curve"; }
    template <class Visitor> static void Transfer(Vector3Curve& record, Visitor& transfer)
    {
        transfer.Transfer(record.curve, "curve");
        transfer.Transfer(AsAlignedString(record.path), "path");
    }
};

// The fields other than the curve are what `SetFloatCurve` compares to find a record, so all of
// them have to be stored for a loaded clip to stay editable.
template <> struct TransferTraits<FloatCurve> {
    static const char* GetTypeName() { return "FloatCurve"; }
    template <class Visitor> static void Transfer(FloatCurve& record, Visitor& transfer)
    {
        transfer.Transfer(record.curve, "curve");
        transfer.Transfer(AsAlignedString(record.attribute), "attribute");
        transfer.Transfer(AsAlignedString(record.path), "path");
        transfer.Transfer(record.classID, "classID");
        transfer.Transfer(record.script, "script");
    }
};

// `state` is not stored: while an event fires it points at a watch on the stack of `FireEvent`,
// which means nothing in a file.
template <class Visitor> void AnimationEvent::Transfer(Visitor& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(AsAlignedString(functionName), "functionName");
    transfer.Transfer(AsAlignedString(data), "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

namespace {

// Shared by all clips. It stays null until `SetClipChangedCallback` is called, so its callers test
// it first.
constinit AnimationClip::ClipChangedCallback gClipChanged = nullptr;

template <class Visitor> constexpr bool kIsTolerant = std::is_same_v<Visitor, SafeBinaryRead>;

/// Compression keeps no time before 0.
constexpr float kEarliestCompressedTime = -0.00001f;
/// Keys of a merged component this close in time are the same key.
constexpr float kMergeTolerance = 0.002f;

/// The three transform properties that a clip keeps in curves of their own.
struct TransformChannel {
    std::string_view storedName;
    std::string_view scriptName;
    std::string_view removalError;
};
constexpr TransformChannel kRotation{"m_LocalRotation", "localRotation",
                                     "Can't remove individual animation rotation curve "};
constexpr TransformChannel kPosition{"m_LocalPosition", "localPosition",
                                     "Can't remove individual position animation curve "};
constexpr TransformChannel kScale{"m_LocalScale", "localScale", "Can't remove individual scale animation curve "};

// A prefix is enough to pick the channel, so "m_LocalRotation.x" and "localRotation.x" both select
// the rotation. The component letter is read later, by `FindComponent`.
bool StartsWithChannel(std::string_view attribute, const TransformChannel& channel)
{
    return attribute.starts_with(channel.storedName) || attribute.starts_with(channel.scriptName);
}

// Removal needs the exact name: "m_LocalScale" passes, "m_LocalScale.x" does not.
bool IsWholeChannel(std::string_view attribute, const TransformChannel& channel)
{
    return attribute == channel.storedName || attribute == channel.scriptName;
}

/// -1 for a letter that names no component of a value with `componentCount` of them.
int FindComponent(std::string_view attribute, int componentCount)
{
    constexpr std::string_view kComponentNames = "xyzw";
    // The index of the last letter in "xyzw" is the component: "m_LocalPosition.y" gives 1. For a
    // value of three components "w" gives 3, which is not below 3, and an unknown letter gives
    // `npos`, the greatest `size_t`, so both end as -1. `back()` needs a non-empty attribute,
    // which the prefix match in `SetCurve` ensures.
    const size_t component = kComponentNames.find(attribute.back());
    return component < static_cast<size_t>(componentCount) ? static_cast<int>(component) : -1;
}

bool IsNear(float a, float b)
{
    return std::abs(a - b) <= kMergeTolerance;
}

template <class T> constexpr float& ComponentOf(T& value, int component)
{
    return value[component];
}

/// The curve's key at `time`: a key of its own when one is that close, else one that lies on it.
Keyframe<float> KeyOfCurveAt(const AnimationCurve<float>& curve, float time, int& hint)
{
    // A curve without a segment is constant: 0 when it is empty, else the value of its one key.
    // The slopes keep their defaults.
    if (curve.GetKeyCount() < 2) {
        Keyframe<float> key{.time = time};
        key.value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : 0;
        return key;
    }
    // A segment is the pair of keys at this index and the next, hence the two keys required above.
    // Storing the index in `hint` lets the next lookup start from here.
    const int segment = hint = curve.FindSegmentIndexCached(hint, time);
    const auto& left = curve.GetKey(segment);
    const auto& right = curve.GetKey(segment + 1);
    // Near a real key its exact value and slopes are used instead of interpolated ones. A key at
    // 0.501 answers for time 0.5, as 0.001 is within the tolerance of 0.002; the caller keeps its
    // own key time.
    if (IsNear(time, left.time))
        return left;
    if (IsNear(time, right.time))
        return right;
    return InterpolateKey(left, right, time);
}

/// Gives `target` a key, on its own shape, at every time at which `source` has one.
template <class T> void AddKeysAtTimesOf(AnimationCurve<T>& target, const AnimationCurve<float>& source)
{
    int hint = 0;
    for (const auto& sourceKey : source.GetKeys()) {
        // A curve with one key is constant, so a copy of that key at another time leaves its shape
        // as it was. `MergeComponent` handles an empty target before it calls this, so `GetKey(0)`
        // exists.
        if (target.GetKeyCount() < 2) {
            auto key = target.GetKey(0);
            key.time = sourceKey.time;
            target.AddKey(key);
            continue;
        }
        const int segment = hint = target.FindSegmentIndexCached(hint, sourceKey.time);
        const auto& left = target.GetKey(segment);
        const auto& right = target.GetKey(segment + 1);
        // A target key within the tolerance serves for the source key too. Without this test,
        // times that differ only by rounding would leave pairs of keys almost on top of each
        // other.
        if (!IsNear(sourceKey.time, left.time) && !IsNear(sourceKey.time, right.time)) {
            target.AddKey(InterpolateKey(left, right, sourceKey.time));
            // The new key shifts the segments behind it, so the remembered index is dropped.
            hint = 0;
        }
    }
}

/// Makes component `component` of the vector or quaternion curve `target` follow the float curve `source`.
template <class T> void MergeComponent(AnimationCurve<T>& target, const AnimationCurve<float>& source, int component)
{
    // The infinity modes belong to the whole value and not to one component, so they are taken
    // from the x curve; those of the other component curves are not read.
    if (component == 0) {
        auto& data = target.Edit();
        data.m_PreInfinity = ToInfinityMode(source.GetPreInfinityAsWrapMode());
        data.m_PostInfinity = ToInfinityMode(source.GetPostInfinityAsWrapMode());
    }

    // The first component to arrive decides the key times. The other components hold what a
    // default keyframe holds until their own curves are merged.
    if (target.GetKeyCount() == 0) {
        std::vector<Keyframe<T>> keys(source.GetKeys().size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& sourceKey = source.GetKeys()[i];
            keys[i].time = sourceKey.time;
            ComponentOf(keys[i].value, component) = sourceKey.value;
            ComponentOf(keys[i].inSlope, component) = sourceKey.inSlope;
            ComponentOf(keys[i].outSlope, component) = sourceKey.outSlope;
        }
        target.SwapKeys(keys);
        return;
    }

    // `target` must have a key at each time of `source` before its keys are rewritten, or source
    // keys would be lost. With target keys at 0 and 1 and source keys at 0, 0.5 and 1, a key at
    // 0.5 is first interpolated from the target, which keeps the other components on their path;
    // the loop then sets this component at 0, 0.5 and 1. In the opposite case, a target key at 0.5
    // that the source lacks takes a value interpolated from the source.
    AddKeysAtTimesOf(target, source);
    int hint = 0;
    for (auto& key : target.Edit().m_Curve) {
        const Keyframe<float> sourceKey = KeyOfCurveAt(source, key.time, hint);
        ComponentOf(key.value, component) = sourceKey.value;
        ComponentOf(key.inSlope, component) = sourceKey.inSlope;
        ComponentOf(key.outSlope, component) = sourceKey.outSlope;
    }
}

/// True when the clip changed, or when it is to be told of an error as if it had.
template <class Record>
bool SetTransformCurve(std::vector<Record>& records, const TransformChannel& channel, std::string_view path,
                       std::string_view attribute, const AnimationCurve<float>* curve, int componentCount)
{
    // One record holds all components for a path, so the path alone identifies it within a
    // channel.
    const auto found = std::ranges::find(records, path, &Record::path);
    if (!curve) {
        // The components share their keys, so a single one cannot be taken out of the curve.
        if (!IsWholeChannel(attribute, channel)) {
            LogError(std::string(channel.removalError) + std::string(attribute) +
                     " you must remove the entire animation curve with " + std::string(channel.storedName) + ".");
            return false;
        }
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }

    // Adding a record may move the whole list, so `found` must not be used after this line.
    Record& record = found != records.end() ? *found : records.emplace_back(Record{.path = std::string(path)});
    const int component = FindComponent(attribute, componentCount);
    if (component < 0)
        LogError("Can't assign curve because " + std::string(attribute) + " is not a valid Transform property.");
    else
        MergeComponent(record.curve, *curve, component);
    return true;
}

bool SetFloatCurve(std::vector<FloatCurve>& records, std::string_view path, int32_t classID, int32_t scriptInstanceID,
                   std::string_view attribute, const AnimationCurve<float>* curve)
{
    // All four parts must match. Two scripts on one object can have fields of the same name, and
    // only the script tells them apart.
    const auto found = std::ranges::find_if(records, [&](const FloatCurve& record) {
        return record.classID == classID && record.path == path && record.attribute == attribute &&
               record.script.GetInstanceID() == scriptInstanceID;
    });
    if (!curve) {
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    FloatCurve& record = found != records.end()
                             ? *found
                             : records.emplace_back(FloatCurve{.path = std::string(path),
                                                               .attribute = std::string(attribute),
                                                               .classID = classID,
                                                               .script = PPtr<MonoScript>(scriptInstanceID)});
    // A float curve is replaced whole, not merged. The record keeps its `hash`, which belongs to
    // the binding and not to the keys.
    record.curve = *curve;
    return true;
}

template <class Record> size_t GetFootprintOf(const std::vector<Record>& records)
{
    // Capacity is counted, so room reserved but not in use is included.
    size_t bytes = records.capacity() * sizeof(Record);
    // `sizeof` does not evaluate its operand, so `GetKeys()[0]` reads nothing and is valid for an
    // empty curve too.
    for (const Record& record : records)
        bytes += record.curve.GetKeys().size() * sizeof(record.curve.GetKeys()[0]) + record.path.size();
    return bytes;
}

/// The frame at `time`, within the range of frame numbers.
int ToFrame(float time, float sampleRate)
{
    // A time of 0.5 at 60 frames a second gives frame 30. Results are held one step inside the
    // range of `int`: INT_MIN and INT_MAX are the marks for an uncut end, and converting a double
    // outside the range is undefined. The negated comparison also catches a NaN, which becomes
    // INT_MIN + 1.
    const double frame = std::round(static_cast<double>(time) * sampleRate);
    if (!(frame > INT_MIN))
        return INT_MIN + 1;
    return frame < INT_MAX ? static_cast<int>(frame) : INT_MAX - 1;
}

template <class T> void CutCurve(AnimationCurve<T>& curve, int firstFrame, int lastFrame, float sampleRate)
{
    curve.CutToFrameRange(firstFrame, lastFrame, sampleRate);
    auto& data = curve.Edit();
    // Whatever infinity modes the curve had, once cut it holds its end values on both sides.
    data.m_PreInfinity = data.m_PostInfinity = InfinityMode::Clamp;
}

} // namespace

VORNA_REGISTER_CLASS(AnimationClip);

void AnimationClip::InitializeClass()
{
    // Data stored under the old field name "m_UseCompression" is read into `m_Compressed`.
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    gClipChanged = callback;
}

AnimationClip::AnimationClip(ObjectCreation creation) : Super(creation) {}

AnimationClip::~AnimationClip()
{
    // The null clip says that the clip is going away. This runs while `m_Users` still lists the
    // states, so that the callee can reach them; the `clear` after it also empties the list when
    // no callback is set.
    if (gClipChanged)
        gClipChanged(nullptr, m_Users);
    m_Users.clear();
}

template <class Visitor> void AnimationClip::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    // Must come before the rotation curves: on a read, `TransferRotationCurves` chooses its branch
    // by the value just read here.
    transfer.Transfer(m_Compressed, "m_Compressed", MetaFlags::ReadOnly);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", MetaFlags::Hidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", MetaFlags::Hidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", MetaFlags::Hidden);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Events, "m_Events", MetaFlags::Hidden);
}

template <class Visitor> void AnimationClip::TransferRotationCurves(Visitor& transfer)
{
    std::vector<QuaternionCurve> unpacked;
    std::vector<CompressedAnimationCurve> packed;
    // Packing is lossy, and a copy in memory must hold what its source holds: only stored data is packed.
    if (!m_Compressed || transfer.HasOption(TransferOptions::MemoryCopy)) {
        // Both branches transfer the same two fields in the same order, so the layout does not
        // depend on `m_Compressed`. Here the packed list goes along empty on a write and is
        // ignored on a read.
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", MetaFlags::Hidden);
        transfer.Transfer(packed, "m_CompressedRotationCurves", MetaFlags::Hidden);
        return;
    }

    // Empty on a write, since the curves go into the packed field. On a read its content is
    // dropped, and `m_RotationCurves` is rebuilt from `packed` below.
    transfer.Transfer(unpacked, "m_RotationCurves", MetaFlags::Hidden);
    // A tolerant read packs too, so that a file without the packed curves leaves the clip's own.
    if constexpr (Visitor::kIsWriting || kIsTolerant<Visitor>)
        CompressRotationCurves(packed);
    transfer.Transfer(packed, "m_CompressedRotationCurves", MetaFlags::Hidden);
    if constexpr (Visitor::kIsReading)
        DecompressRotationCurves(packed);
}

VORNA_INSTANTIATE_TRANSFER(AnimationClip);

void AnimationClip::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // `Transfer` fills the lists directly, so ranges cached before the load no longer fit them.
    InvalidateRanges();
    NotifyChanged();
}

size_t AnimationClip::GetMemoryFootprint() const
{
    return sizeof(AnimationClip) + GetFootprintOf(m_RotationCurves) + GetFootprintOf(m_PositionCurves) +
           GetFootprintOf(m_ScaleCurves) + GetFootprintOf(m_FloatCurves);
}

void AnimationClip::NotifyChanged()
{
    if (gClipChanged)
        gClipChanged(this, m_Users);
}

void AnimationClip::Changed()
{
    // The ranges are dropped before the users are told, because a callback that asks for the range
    // would otherwise get the old one.
    InvalidateRanges();
    NotifyChanged();
    SetDirty();
}

void AnimationClip::SetCurve(std::string_view path, int32_t classID, int32_t scriptInstanceID,
                             std::string_view attribute, const AnimationCurve<float>* curve)
{
    bool changed = false;
    // Only the Transform class has channels, so a script field called "localPosition" is still
    // kept as a float curve. So is a Transform attribute that starts with none of the channel
    // names.
    const bool isTransform = classID == static_cast<int32_t>(ClassID::Transform);
    if (isTransform && StartsWithChannel(attribute, kRotation))
        changed = SetTransformCurve(m_RotationCurves, kRotation, path, attribute, curve, 4);
    else if (isTransform && StartsWithChannel(attribute, kPosition))
        changed = SetTransformCurve(m_PositionCurves, kPosition, path, attribute, curve, 3);
    else if (isTransform && StartsWithChannel(attribute, kScale))
        changed = SetTransformCurve(m_ScaleCurves, kScale, path, attribute, curve, 3);
    else
        changed = SetFloatCurve(m_FloatCurves, path, classID, scriptInstanceID, attribute, curve);
    // Removing a curve that does not exist changes nothing, so it neither tells the users nor
    // marks the clip dirty.
    if (changed)
        Changed();
}

void AnimationClip::ClearCurves()
{
    // The events stay, so the range found afterwards is that of the events alone.
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    Changed();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    // A quaternion and its negative are the same rotation, but blending between neighbours of
    // opposite sign turns the long way round. The cached ranges are kept, which relies on this
    // step leaving the key times alone.
    for (QuaternionCurve& record : m_RotationCurves)
        record.curve.MakeQuaternionsContinuous();
    NotifyChanged();
    SetDirty();
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // The binary search needs the events in ascending time, and inserting at its result keeps them
    // so. With events at 1, 2 and 2, a new one at 2 goes to index 1.
    const auto position = std::ranges::lower_bound(m_Events, event.time, {}, &AnimationEvent::time);
    // An event handed to a script carries a pointer to a watch that is gone once the call ends.
    // Clearing it here keeps that pointer out of the stored list if a script adds the event it was
    // given.
    m_Events.insert(position, event)->state = nullptr;
    InvalidateRanges();
    NotifyChanged();
}

void AnimationClip::InvalidateRanges()
{
    // A default range is empty and doubles as the mark for "not worked out yet" that both getters
    // test.
    m_Range = m_WrappedRange = TimeRange{};
}

namespace {

template <class GetCurveRange> TimeRange ComputeRange(const AnimationClip& clip, const GetCurveRange& getCurveRange)
{
    // Starts with its begin at +infinity and its end at -infinity, so the first part included sets
    // both ends. Curves from 0 to 1 and an event at 1.5 give 0 to 1.5.
    TimeRange range;
    const auto include = [&](const TimeRange& part) {
        range.begin = std::min(range.begin, part.begin);
        range.end = std::max(range.end, part.end);
    };
    const auto includeAll = [&](const auto& records) {
        for (const auto& record : records)
            include(getCurveRange(record.curve));
    };
    includeAll(clip.GetRotationCurves());
    includeAll(clip.GetPositionCurves());
    includeAll(clip.GetScaleCurves());
    includeAll(clip.GetFloatCurves());
    // The events are in ascending time, so the first and the last span them all.
    if (!clip.GetEvents().empty())
        include({clip.GetEvents().front().time, clip.GetEvents().back().time});
    return range;
}

} // namespace

TimeRange AnimationClip::GetRange()
{
    // A clip without keys and events yields the empty range, which equals the mark, so its range
    // is worked out anew at each call.
    if (m_Range == TimeRange{})
        m_Range = ComputeRange(*this, [](const auto& curve) { return curve.GetKeyRange(); });
    return m_Range;
}

TimeRange AnimationClip::GetWrappedRange()
{
    if (m_WrappedRange == TimeRange{})
        m_WrappedRange = ComputeRange(*this, [](const auto& curve) { return curve.GetWrappedRange(); });
    return m_WrappedRange;
}

void AnimationClip::ExtractFrameRange(int firstFrame, int lastFrame, bool addLoopFrame)
{
    // An end that is not cut lies at the clip's own first or last frame; taken at face value it would overflow the
    // frame count.
    const TimeRange range = GetRange();
    // In an empty range the begin lies above the end. Its infinite ends give no usable frame, so 0
    // is taken instead.
    const bool hasRange = range.begin <= range.end;
    if (firstFrame == kUncutFirstFrame)
        firstFrame = hasRange ? ToFrame(range.begin, m_SampleRate) : 0;
    if (lastFrame == kUncutLastFrame)
        lastFrame = hasRange ? ToFrame(range.end, m_SampleRate) : 0;
    // The ends can cross even if the caller gave only one: an uncut first frame that lies at 30
    // and a last frame of 10 become 10 to 30.
    if (lastFrame < firstFrame)
        std::swap(firstFrame, lastFrame);
    // Both ends count, so frames 10 to 20 are 11 frames. The sum is done in 64 bits because the
    // distance between two `int` values may not fit in an `int`, and is then capped for the loop
    // key.
    const int64_t frameCount = static_cast<int64_t>(lastFrame) - firstFrame + 1;
    const int loopFrameCount = static_cast<int>(std::min<int64_t>(frameCount, INT_MAX));

    for (QuaternionCurve& record : m_RotationCurves) {
        CutCurve(record.curve, firstFrame, lastFrame, m_SampleRate);
        if (addLoopFrame) {
            record.curve.AddLoopKey(loopFrameCount, m_SampleRate);
            // Has to follow `AddLoopKey`: the key just added repeats the first one, whose sign may
            // be opposite to that of the key now before it.
            record.curve.MakeLastKeyContinuous();
        }
    }
    const auto cutAll = [&](auto& records) {
        for (auto& record : records) {
            CutCurve(record.curve, firstFrame, lastFrame, m_SampleRate);
            if (addLoopFrame)
                record.curve.AddLoopKey(loopFrameCount, m_SampleRate);
        }
    };
    cutAll(m_PositionCurves);
    cutAll(m_ScaleCurves);
    cutAll(m_FloatCurves);
    InvalidateRanges();
    NotifyChanged();
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& compressed) const
{
    // The sizes and order match, so an index names the same curve in both lists.
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i) {
        const QuaternionCurve& record = m_RotationCurves[i];
        // Keys are in ascending time, so the first one is the earliest. The small margin lets a
        // rounding error such as -0.000001 pass, while a key at -0.5 is reported. `warned` limits
        // this to one message per call, however many curves are concerned.
        if (!warned && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < kEarliestCompressedTime) {
            LogInfo("Animation Clip " + GetName() +
                        " contains negative time keys. This may cause your animation to look wrong, as negative time "
                        "keys are not supported in compressed animation clips!",
                    this);
            warned = true;
        }
        compressed[i] = CompressedAnimationCurve::CompressQuatCurve(record);
    }
}

void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    // Each slot is assigned in the loop, decoded or empty, so no curve from before remains.
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i) {
        if (std::optional<QuaternionCurve> curve = compressed[i].DecompressQuatCurve()) {
            m_RotationCurves[i] = std::move(*curve);
            continue;
        }
        LogError("Animation Clip '" + GetName() + "' has a damaged compressed rotation curve for '" +
                     compressed[i].m_Path + "'; it is left empty.",
                 this);
        // The path is kept, so the record still holds its place and `SetCurve` can find it and
        // fill it again.
        m_RotationCurves[i] = QuaternionCurve{.path = compressed[i].m_Path};
    }
}

} // namespace Vorna
