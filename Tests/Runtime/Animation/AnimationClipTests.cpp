/*
 * Follows animation clips from editing through storage to loading. Curves enter through SetCurve
 * one float component at a time; the clip merges transform components into rotation, position and
 * scale curves and keeps the rest as float curves. The storage tests turn a clip into a Field
 * tree, write that as bytes in either order and read it into a fresh clip with one of two readers.
 * Fixture tests share a LogCapture for the expected messages, and the notification tests count
 * calls through a static callback.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/Field.h"
#include "Tools/DataBuilder/GameData.h"

#include <climits>
#include <gmock/gmock.h>

namespace Vorna {

// Lets a visitor walk a clip by the clip's own Transfer. A specialization cannot be declared
// inside the unnamed namespace below, and it has to come before the first use that would
// instantiate the template.
template <> struct TransferTraits<AnimationClip> {
    static void Transfer(AnimationClip& clip, auto& visitor) { clip.Transfer(visitor); }
};

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using FloatKey = Keyframe<float>;
using Vector3Key = Keyframe<Vector3f>;
using QuaternionKey = Keyframe<Quaternionf>;

constexpr int32_t kTransform = static_cast<int32_t>(ClassID::Transform);
constexpr int32_t kLight = static_cast<int32_t>(ClassID::Light);

AnimationCurve<float> MakeCurve(std::vector<FloatKey> keys)
{
    AnimationCurve<float> curve;
    curve.SetKeys(keys);
    return curve;
}

/// Counts the notifications that the clip's users get.
struct ChangeCounter {
    // The callback captures nothing, so the counts have to be static. Two counters alive at once
    // would share them, and the end of either would unregister the callback for both.
    static inline int s_Changes = 0;
    static inline int s_Farewells = 0;

    ChangeCounter()
    {
        // Statics outlive a test, so counts from an earlier one are cleared here.
        s_Changes = s_Farewells = 0;
        // A null clip means that the users' clip is going away, which counts as a farewell; a call
        // with a clip counts as a change.
        AnimationClip::SetClipChangedCallback(
            [](AnimationClip* clip, List<AnimationState>&) { ++(clip ? s_Changes : s_Farewells); });
    }
    ~ChangeCounter() { AnimationClip::SetClipChangedCallback(nullptr); }
};

// Exact reads the bytes straight through in the clip's present layout and gets no description of
// them. Tolerant also gets the stored type tree, so it can cope with fields that differ from the
// clip's own.
enum class Reader { Exact, Tolerant };

class AnimationClipTest : public EngineFixture {
protected:
    // Writes the tree to memory and reads it into a new clip. The byte order has to agree in three
    // places: the writer's swapBytes, the transfer options and the template argument of
    // FastBinaryRead. Swapped bytes stand for big-endian data, which presumes a little-endian
    // host.
    static AnimationClip& Load(const Field& stored, Reader reader, bool isBigEndian = false)
    {
        std::vector<uint8_t> bytes;
        VectorCacher cacher(bytes);
        BlockCacheWriter writer(cacher);
        // No other file takes part, so every reference resolves to an empty FileReference.
        stored.Write(writer,
                     {.swapBytes = isBigEndian, .resolve = [](const Field::Target&) { return FileReference(); }});
        // The range below takes its size from the bytes, so the writer has to finish first.
        writer.End();

        AnimationClip& clip = MakeObject<AnimationClip>();
        const StreamRange range{.size = std::ssize(bytes)};
        const TransferOptions options = isBigEndian ? TransferOptions::SwapBytes : TransferOptions::None;
        if (reader == Reader::Tolerant)
            SafeBinaryRead(stored.BuildTypeTree(), cacher, range, options).TransferRoot(clip, "AnimationClip");
        else if (isBigEndian)
            FastBinaryRead<true>(cacher, range, options).TransferRoot(clip, "AnimationClip");
        else
            FastBinaryRead<false>(cacher, range, options).TransferRoot(clip, "AnimationClip");
        return clip;
    }

    /// Every kind of curve and an event.
    static AnimationClip& MakeFullClip(bool compressed)
    {
        AnimationClip& clip = MakeObject<AnimationClip>();
        clip.SetName("Walk");
        clip.SetCompressed(compressed);
        clip.SetSampleRate(30);
        clip.SetWrapMode(2);
        const AnimationCurve<float> half = MakeCurve({{0, 0.5f, 1, 1}, {1.5f, -0.5f, 0, 0}});
        // Two components of one path and attribute merge into a single rotation curve, which is
        // why the tests below expect one record and not two.
        for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.w"})
            clip.SetCurve("Hip/Leg", kTransform, 0, attribute, &half);
        clip.SetCurve("Hip", kTransform, 0, "m_LocalPosition.y", &half);
        // The short spelling localScale reaches the same curves as m_LocalScale.
        clip.SetCurve("", kTransform, 0, "localScale.z", &half);
        clip.SetCurve("Lamp", kLight, 0, "m_Intensity", &half);
        clip.AddEvent(
            {.time = 0.25f, .functionName = "Step", .data = "left", .floatParameter = 2, .messageOptions = 1});
        return clip;
    }

    LogCapture log;
};

TEST_F(AnimationClipTest, MergesOneComponentAtATimeIntoTransformCurves)
{
    AnimationClip& clip = MakeObject<AnimationClip>();
    const AnimationCurve<float> w = MakeCurve({{0, 1, 0.5f, 0.25f}, {2, -1, 0, 0}});
    clip.SetCurve("Arm", kTransform, 0, "m_LocalRotation.w", &w);
    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    // The keys of w land in the fourth component, slopes included, and the components that were
    // not set stay 0, even though that gives no rotation of unit length until the others arrive.
    EXPECT_THAT(clip.GetRotationCurves()[0].curve.GetKeys(),
                ElementsAre(QuaternionKey{0, {0, 0, 0, 1}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.25f}},
                            QuaternionKey{2, {0, 0, 0, -1}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

    // A component with keys elsewhere gives the curve keys on its old shape there.
    const AnimationCurve<float> y = MakeCurve({{0, 0, 1, 1}, {2, 2, 1, 1}});
    // The key at time 1 has no partner in y, which forces the merge to insert one.
    const AnimationCurve<float> x = MakeCurve({{0, 5, 0, 0}, {1, 6, 0, 0}, {2, 7, 0, 0}});
    clip.SetCurve("Arm", kTransform, 0, "localPosition.y", &y);
    clip.SetCurve("Arm", kTransform, 0, "m_LocalPosition.x", &x);
    const auto keys = clip.GetPositionCurves()[0].curve.GetKeys();
    // The y curve rises from 0 to 2 in two seconds with slope 1, so at time 1 it is worth 1 with
    // slope 1. Together with x this gives the value {6, 1, 0} and the slopes {0, 1, 0}; x has flat
    // slopes throughout.
    EXPECT_THAT(keys, ElementsAre(Vector3Key{0, {5, 0, 0}, {0, 1, 0}, {0, 1, 0}},
                                  Vector3Key{1, {6, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                                  Vector3Key{2, {7, 2, 0}, {0, 1, 0}, {0, 1, 0}}));
    EXPECT_THAT(log.GetMessages(), IsEmpty());
}

TEST_F(AnimationClipTest, RemovesTransformCurvesOnlyWhole)
{
    const ChangeCounter counter;
    AnimationClip& clip = MakeObject<AnimationClip>();
    const AnimationCurve<float> curve = MakeCurve({{0, 1, 0, 0}});
    clip.SetCurve("Arm", kTransform, 0, "m_LocalPosition.x", &curve);
    ASSERT_EQ(counter.s_Changes, 1);

    // A null curve asks for removal. Naming a single component is refused with a message, and the
    // curve and the change count stay as they were.
    clip.SetCurve("Arm", kTransform, 0, "m_LocalPosition.x", nullptr);
    EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("Can't remove individual position animation curve m_LocalPosition.x "
                                                  "you must remove the entire animation curve with m_LocalPosition.")));
    EXPECT_EQ(clip.GetPositionCurves().size(), 1u);
    // There is no curve for Leg, so nothing is removed and nobody is notified.
    clip.SetCurve("Leg", kTransform, 0, "localPosition", nullptr);
    EXPECT_EQ(counter.s_Changes, 1);

    // Without a component the request covers the whole curve, and the short spelling finds what
    // was added under m_LocalPosition.
    clip.SetCurve("Arm", kTransform, 0, "localPosition", nullptr);
    EXPECT_THAT(clip.GetPositionCurves(), IsEmpty());
    EXPECT_EQ(counter.s_Changes, 2);
}

TEST_F(AnimationClipTest, KeepsTheEmptyRecordOfAnInvalidComponent)
{
    const ChangeCounter counter;
    AnimationClip& clip = MakeObject<AnimationClip>();
    const AnimationCurve<float> curve = MakeCurve({{0, 1, 0, 0}});
    // A rotation has no q and a scale has no w. The record for the path is made before the
    // component is found invalid, so it remains without keys, and each of the two calls still
    // sends a notification.
    for (const char* attribute : {"m_LocalRotation.q", "m_LocalScale.w"})
        clip.SetCurve("Arm", kTransform, 0, attribute, &curve);
    EXPECT_THAT(
        log.Take(),
        ElementsAre(HasSubstr("Can't assign curve because m_LocalRotation.q is not a valid Transform property."),
                    HasSubstr("Can't assign curve because m_LocalScale.w is not a valid Transform property.")));
    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip.GetRotationCurves()[0].curve.GetKeyCount(), 0);
    EXPECT_EQ(clip.GetScaleCurves().size(), 1u);
    EXPECT_EQ(counter.s_Changes, 2);
}

TEST_F(AnimationClipTest, KeepsOneFloatCurvePerPropertyAndScript)
{
    AnimationClip& clip = MakeObject<AnimationClip>();
    const AnimationCurve<float> first = MakeCurve({{0, 1, 0, 0}});
    AnimationCurve<float> second = MakeCurve({{0, 2, 0, 0}, {1, 3, 0, 0}});
    second.SetPostInfinityFromWrapMode(CurveWrapMode::Loop);
    // Two curves that differ in the script ID alone, 7 and 8, are two records. Setting the one
    // with 7 again replaces its curve in place, so it keeps index 0 and the total stays at three.
    clip.SetCurve("", 114, 7, "speed", &first);
    clip.SetCurve("", 114, 8, "speed", &first);
    // Attributes of a transform that are no rotation, position or scale are float curves too.
    clip.SetCurve("", kTransform, 0, "m_Other", &first);
    clip.SetCurve("", 114, 7, "speed", &second);
    ASSERT_EQ(clip.GetFloatCurves().size(), 3u);
    EXPECT_EQ(clip.GetFloatCurves()[0].curve.GetData().m_Curve, second.GetData().m_Curve);
    // The wrap behaviour travels with the keys: Loop set on the source curve arrives as Repeat.
    EXPECT_EQ(clip.GetFloatCurves()[0].curve.GetData().m_PostInfinity, InfinityMode::Repeat);
    EXPECT_EQ(clip.GetFloatCurves()[1].script.GetInstanceID(), 8);

    // A float curve has no components, so a null curve removes just this record, unlike the single
    // components of a transform curve.
    clip.SetCurve("", 114, 8, "speed", nullptr);
    EXPECT_EQ(clip.GetFloatCurves().size(), 2u);
    clip.ClearCurves();
    EXPECT_THAT(clip.GetFloatCurves(), IsEmpty());
}

TEST_F(AnimationClipTest, SpansItsKeysAndEvents)
{
    AnimationClip& clip = MakeObject<AnimationClip>();
    // An untouched clip reports 0 to 0. Once its curves have been cleared, the expected answer is
    // a default TimeRange.
    EXPECT_EQ(clip.GetRange(), (TimeRange{0, 0}));
    clip.ClearCurves();
    EXPECT_EQ(clip.GetRange(), TimeRange{});

    AnimationCurve<float> curve = MakeCurve({{0.5f, 1, 0, 0}, {2, 1, 0, 0}});
    curve.SetPreInfinityFromWrapMode(CurveWrapMode::Loop);
    clip.SetCurve("", kLight, 0, "m_Intensity", &curve);
    clip.SetCurve("Arm", kTransform, 0, "m_LocalScale.x", &curve);
    EXPECT_EQ(clip.GetRange(), (TimeRange{0.5f, 2}));
    // Looping ahead of the first key extends the wrapped range back to minus infinity. The end
    // stays at 2, because the curve was given no looping after its last key.
    EXPECT_EQ(clip.GetWrappedRange(), (TimeRange{-kInfinity, 2}));

    clip.AddEvent({.time = 3, .functionName = "Late"});
    clip.AddEvent({.time = 0.25f, .functionName = "Early"});
    // Events widen the range on both sides: 0.25 lies before the first key at 0.5, and 3 after the
    // last key at 2.
    EXPECT_EQ(clip.GetRange(), (TimeRange{0.25f, 3}));
    // The wrapped start is already minus infinity, so the early event cannot move it; the late one
    // moves the end from 2 to 3.
    EXPECT_EQ(clip.GetWrappedRange(), (TimeRange{-kInfinity, 3}));
}

TEST_F(AnimationClipTest, PutsTheLastAddedOfEqualTimesFirst)
{
    AnimationClip& clip = MakeObject<AnimationClip>();
    for (const char* name : {"A", "B"})
        clip.AddEvent({.time = 1, .functionName = name});
    clip.AddEvent({.time = 0.5f, .functionName = "C"});
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip.GetEvents())
        names.push_back(event.functionName);
    // The list grows from A to B A and then to C B A: it stays sorted by time, and a new event
    // goes in front of those with the same time.
    EXPECT_THAT(names, ElementsAre("C", "B", "A"));
}

TEST_F(AnimationClipTest, CutsToFramesAndClosesTheLoop)
{
    struct Case {
        int firstFrame, lastFrame;
        std::vector<float> times;
    };
    // Keys at frames 0, 10 and 20 at 10 frames a second; an uncut end is the clip's own.
    const Case cases[] = {
        {INT_MIN, INT_MAX, {0, 1, 2, 2.1f}},
        {10, INT_MAX, {0, 1, 1.1f}},
        {INT_MIN, 10, {0, 1, 1.1f}},
        {20, 10, {0, 1, 1.1f}},
    };
    for (const Case& cut : cases) {
        AnimationClip& clip = MakeObject<AnimationClip>();
        clip.SetSampleRate(10);
        const AnimationCurve<float> curve = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
        clip.SetCurve("Arm", kTransform, 0, "m_LocalRotation.w", &curve);
        clip.SetCurve("Arm", kTransform, 0, "m_LocalPosition.x", &curve);
        clip.SetCurve("", kLight, 0, "m_Intensity", &curve);
        // The kept keys move so that the first lies at 0, and closing the loop adds a key one
        // frame, 0.1 seconds, after the last. Cutting from frame 10 keeps the keys at 1 and 2,
        // which become 0 and 1, followed by 1.1. The bounds 20 and 10 give the times that 10 to 20
        // would.
        clip.ExtractFrameRange(cut.firstFrame, cut.lastFrame, true);

        std::vector<float> times;
        for (const auto& key : clip.GetPositionCurves()[0].curve.GetKeys())
            times.push_back(key.time);
        EXPECT_THAT(times, testing::Pointwise(testing::FloatNear(1e-5f), cut.times))
            << cut.firstFrame << " " << cut.lastFrame;
        // Rotation curves are cut and closed like position curves, so they end up with as many
        // keys.
        EXPECT_EQ(clip.GetRotationCurves()[0].curve.GetKeyCount(), static_cast<int>(cut.times.size()));
        // The closing key repeats the first value. In the cut from frame 10 the kept values are 1
        // and 0, so the added key has to be 1 again.
        EXPECT_EQ(clip.GetFloatCurves()[0].curve.GetKeys().back().value,
                  clip.GetFloatCurves()[0].curve.GetKey(0).value);
        // The clip's range has to be worked out anew after the cut, with the closing key counted
        // in.
        EXPECT_NEAR(clip.GetRange().end, cut.times.back(), 1e-5f);
    }
}

TEST_F(AnimationClipTest, LoadsPlainDataByEveryReaderInEitherByteOrder)
{
    // Without compression the keys can be compared exactly, since no precision is lost on the way.
    AnimationClip& clip = MakeFullClip(false);
    const Field stored = Field::FromObject(clip);
    for (const Reader reader : {Reader::Exact, Reader::Tolerant}) {
        for (const bool isBigEndian : {false, true}) {
            const AnimationClip& loaded = Load(stored, reader, isBigEndian);
            EXPECT_EQ(loaded.GetName(), "Walk");
            EXPECT_EQ(loaded.GetSampleRate(), 30);
            EXPECT_EQ(loaded.GetWrapMode(), 2);
            // Asserted, not just expected, because the lines after it index into the list.
            ASSERT_EQ(loaded.GetRotationCurves().size(), 1u);
            EXPECT_EQ(loaded.GetRotationCurves()[0].path, "Hip/Leg");
            EXPECT_EQ(loaded.GetRotationCurves()[0].curve.GetData().m_Curve,
                      clip.GetRotationCurves()[0].curve.GetData().m_Curve);
            EXPECT_EQ(loaded.GetPositionCurves()[0].curve.GetData().m_Curve,
                      clip.GetPositionCurves()[0].curve.GetData().m_Curve);
            EXPECT_EQ(loaded.GetScaleCurves()[0].path, "");
            ASSERT_EQ(loaded.GetFloatCurves().size(), 1u);
            EXPECT_EQ(loaded.GetFloatCurves()[0].attribute, "m_Intensity");
            EXPECT_EQ(loaded.GetFloatCurves()[0].classID, kLight);
            ASSERT_EQ(loaded.GetEvents().size(), 1u);
            const AnimationEvent& event = loaded.GetEvents()[0];
            EXPECT_EQ(event.functionName, "Step");
            EXPECT_EQ(event.data, "left");
            EXPECT_EQ(event.floatParameter, 2);
            EXPECT_EQ(event.messageOptions, 1);
        }
    }
}

TEST_F(AnimationClipTest, StoresRotationsPackedAndReadsBackTheirUnpacking)
{
    AnimationClip& clip = MakeFullClip(true);
    // Packing loses precision, so what a load has to match is the curve after packing and
    // unpacking, not the clip's own.
    const QuaternionCurve unpacked =
        CompressedAnimationCurve::CompressQuatCurve(clip.GetRotationCurves()[0]).DecompressQuatCurve().value();
    // If both curves were equal, the comparisons below could not tell whether the packed form had
    // been used at all.
    ASSERT_NE(unpacked.curve.GetData().m_Curve, clip.GetRotationCurves()[0].curve.GetData().m_Curve);

    Field stored = Field::FromObject(clip);
    // A compressed clip stores its rotations in the packed list alone and leaves the plain list
    // empty.
    EXPECT_EQ(stored["m_RotationCurves"].GetElementCount(), 0);
    EXPECT_EQ(stored["m_CompressedRotationCurves"].GetElementCount(), 1);

    // Here the flag goes by the name m_UseCompression. Just the tolerant reader gets this tree,
    // since it has the type tree to find fields by; to the exact reader the changed layout would
    // be wrong data.
    Field formerName = stored;
    formerName.RemoveField("m_Compressed").AddField(Field("m_UseCompression", true));
    for (const AnimationClip* loaded : {&Load(stored, Reader::Exact), &Load(stored, Reader::Exact, true),
                                        &Load(stored, Reader::Tolerant), &Load(formerName, Reader::Tolerant)}) {
        EXPECT_TRUE(loaded->IsCompressed());
        ASSERT_EQ(loaded->GetRotationCurves().size(), 1u);
        EXPECT_EQ(loaded->GetRotationCurves()[0].path, "Hip/Leg");
        EXPECT_EQ(loaded->GetRotationCurves()[0].curve.GetData().m_Curve, unpacked.curve.GetData().m_Curve);
        // Positions are not packed even in a compressed clip, so they come back exactly.
        EXPECT_EQ(loaded->GetPositionCurves()[0].curve.GetData().m_Curve,
                  clip.GetPositionCurves()[0].curve.GetData().m_Curve);
    }

    // A copy in memory holds what its source holds.
    AnimationClip& copy = MakeObject<AnimationClip>();
    CopySerializedState(clip, copy);
    // The copy is compared with the clip's own keys and not with the unpacked ones, so copying
    // must not go through the packing although the clip is marked compressed.
    EXPECT_EQ(copy.GetRotationCurves()[0].curve.GetData().m_Curve, clip.GetRotationCurves()[0].curve.GetData().m_Curve);
    EXPECT_THAT(log.GetMessages(), IsEmpty());
}

TEST_F(AnimationClipTest, LeavesADamagedPackedCurveEmpty)
{
    Field stored = Field::FromObject(MakeFullClip(true));
    // A count of five values does not fit the rest of the packed data, which was made from a curve
    // of two keys.
    stored.Set("m_CompressedRotationCurves.Array.data.m_Values.m_NumItems", 5u);
    for (const Reader reader : {Reader::Exact, Reader::Tolerant}) {
        const AnimationClip& loaded = Load(stored, reader);
        ASSERT_EQ(loaded.GetRotationCurves().size(), 1u);
        // The record keeps its place and its path but has no keys, and the load goes on to the
        // later fields, as the position curve shows.
        EXPECT_EQ(loaded.GetRotationCurves()[0].curve.GetKeyCount(), 0);
        EXPECT_EQ(loaded.GetPositionCurves().size(), 1u);
        // Take also empties the log, so the second reader's message is checked by itself.
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("damaged compressed rotation curve for 'Hip/Leg'")));
    }
}

TEST_F(AnimationClipTest, WarnsOnceOfNegativeTimesWhenPacking)
{
    AnimationClip& clip = MakeObject<AnimationClip>();
    clip.SetName("Early");
    // One key lies before time 0, in both of the curves set below.
    const AnimationCurve<float> curve = MakeCurve({{-0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    for (const char* path : {"A", "B"})
        clip.SetCurve(path, kTransform, 0, "m_LocalRotation.w", &curve);
    std::vector<CompressedAnimationCurve> packed;
    // Both curves hold a negative time, yet the clip gives a single message, and the packing still
    // yields both of them.
    clip.CompressRotationCurves(packed);
    EXPECT_EQ(packed.size(), 2u);
    EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("Animation Clip Early contains negative time keys.")));
}

TEST_F(AnimationClipTest, TellsItsUsersOfChangesAndOfItsEnd)
{
    const ChangeCounter counter;
    AnimationClip& clip = MakeObject<AnimationClip>();
    const AnimationCurve<float> curve = MakeCurve({{0, 1, 0, 0}});
    clip.SetCurve("", kLight, 0, "m_Intensity", &curve);
    clip.AddEvent({});
    clip.EnsureQuaternionContinuity();
    clip.OnAfterLoad(LoadMode::Default);
    // One change each for the curve, the event, the continuity pass and the load. An event without
    // a function name counts too.
    EXPECT_EQ(counter.s_Changes, 4);
    // The reference is dead after this call, so what follows looks at the counter alone.
    DestroyObject(&clip);
    EXPECT_EQ(counter.s_Farewells, 1);
}

// Stores a clip in a game data file and loads it through the persistent manager. The test sets up
// its own folder, manager and engine instead of using the fixture. Locals end in reverse order, so
// the engine goes before the manager, and the folder outlasts both.
TEST(AnimationClipData, StoresAClipBuiltWithTheEngineClass)
{
    const LogCapture log;
    const TemporaryFolder folder;
    SetBasePath(folder.GetPath());
    PlayerPersistentManager manager;
    const ScopedEngine engine;
    GameData game;
    QuaternionCurve original;
    const StoredObject& stored = game.AddFile("clips").Add<AnimationClip>([&](AnimationClip& clip) {
        clip.SetName("Cheer");
        clip.SetCompressed(true);
        const AnimationCurve<float> curve = MakeCurve({{0, 0.5f, 0, 0}, {0.5f, 0.25f, 1, 1}, {1, 1, 0, 0}});
        for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.w"})
            clip.SetCurve("Arm", kTransform, 0, attribute, &curve);
        clip.AddEvent({.time = 0.5f, .functionName = "Clap"});
        // Keeps a copy of the rotation curve as it was before packing, for use after the callback
        // has returned.
        original = clip.GetRotationCurves()[0];
    });
    ASSERT_TRUE(game.Write(folder.GetPath()));

    // The file name and path ID become an instance ID, and the conversion from PPtr yields the
    // clip that belongs to it.
    const AnimationClip* clip =
        PPtr<AnimationClip>(manager.GetInstanceIDForPathID(stored.reference.fileName, stored.reference.pathID));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetName(), "Cheer");
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    // Keys equal to the unpacked form show that they came from the file's packed data and not from
    // the clip that was built above.
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetData().m_Curve,
              CompressedAnimationCurve::CompressQuatCurve(original).DecompressQuatCurve()->curve.GetData().m_Curve);
    EXPECT_EQ(clip->GetEvents()[0].functionName, "Clap");
    EXPECT_THAT(log.GetMessages(), IsEmpty());
}

} // namespace
} // namespace Vorna
