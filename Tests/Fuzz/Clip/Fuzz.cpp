#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/TypeTreeFile.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {
namespace {

/// The frame ranges that clips are added under: whole, cut at both ends, reversed, and beyond any clip.
constexpr std::pair<int32_t, int32_t> kCuts[] = {
    {Animation::kUncutFirstFrame, Animation::kUncutLastFrame}, {2, 9}, {9, 2}, {-5, 1 << 30}};

/// A root with a chain of two transforms below it, "A" and "A/B".
GameObject& MakeHierarchy()
{
    GameObject& root = MakeGameObject<Transform>("Root");
    Transform* parent = &*root.QueryComponent<Transform>();
    for (const char* name : {"A", "B"}) {
        GameObject& child = MakeGameObject<Transform>(name);
        Transform& transform = *child.QueryComponent<Transform>();
        transform.SetParent(parent);
        parent = &transform;
    }
    return root;
}

void Exercise(AnimationClip& clip)
{
    clip.OnAfterLoad(LoadMode::Default);
    const TimeRange range = clip.GetRange();
    clip.GetWrappedRange();
    clip.GetMemorySize();

    GameObject& root = MakeHierarchy();
    Animation& animation = *AddComponent<Animation>(root);
    int cut = 0;
    for (const auto& [firstFrame, lastFrame] : kCuts)
        animation.AddClip(clip, "cut" + std::to_string(cut++), firstFrame, lastFrame, true);
    animation.BuildAnimationStates();
    for (size_t i = 0; i < animation.GetStateCount(); ++i) {
        AnimationState& state = animation.GetStateAtIndex(i);
        state.SetEnabled(true);
        state.SetWeight(1);
        for (const float time : {range.begin, (range.begin + range.end) / 2, range.end + 1})
            state.SetTime(time);
        animation.Sample();
    }
    // The cut copies are assets of their own, which the animation leaves behind.
    std::vector<AnimationClip*> copies;
    for (const PPtr<AnimationClip> copy : animation.GetClips())
        if (copy != &clip)
            copies.push_back(copy);
    DestroyObject(&root);
    for (AnimationClip* copy : copies)
        DestroyObject(copy);
}

template <class Reader> void Read(std::span<const uint8_t> bytes, auto&& makeReader)
{
    AnimationClip& clip = *CreateObject<AnimationClip>();
    clip.Reset();
    SpanCacher cacher(bytes);
    Reader reader = makeReader(cacher, StreamRange{.size = std::ssize(bytes)});
    reader.TransferRoot(clip, "AnimationClip");
    Exercise(clip);
    DestroyObject(&clip);
}

} // namespace

template <> struct TransferTraits<AnimationClip> {
    static void Transfer(AnimationClip& clip, auto& visitor) { clip.Transfer(visitor); }
};

} // namespace Vorna

/// The input is a stored type tree and then a clip's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    constexpr int32_t kFileVersion = 6;
    static ScopedEngine engine;

    const std::span input(data, size);
    SpanCacher treeCacher(input);
    BlockCacheReader treeReader(treeCacher);
    const std::optional<TypeTree> tree = ReadTypeTreeFromFile(treeReader, kFileVersion, false);
    const std::span object = tree ? input.subspan(treeReader.End()) : input;

    Read<FastBinaryRead<false>>(
        object, [](BlockCacher& cacher, StreamRange range) { return FastBinaryRead<false>(cacher, range); });
    Read<FastBinaryRead<true>>(object, [](BlockCacher& cacher, StreamRange range) {
        return FastBinaryRead<true>(cacher, range, TransferOptions::SwapBytes);
    });
    if (tree) {
        for (const TransferOptions options : {TransferOptions::None, TransferOptions::SwapBytes})
            Read<SafeBinaryRead>(object, [&](BlockCacher& cacher, StreamRange range) {
                return SafeBinaryRead(*tree, cacher, range, options);
            });
    }
    return 0;
}
