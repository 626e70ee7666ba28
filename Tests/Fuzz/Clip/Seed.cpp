/*
 * Turns animation clips into seeds for a corpus folder: two clips made in code, then those found
 * among the built sample's objects. Both routes end in Store, which joins a clip's type tree and
 * its serialized bytes into one seed. The sample is built only once both made clips are written,
 * since main joins the two steps with &&.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Store(AnimationClip& clip)
{
    // Tree and bytes take the same transfer options, so that the tree describes the layout the
    // bytes really have.
    TypeTree tree;
    BuildObjectTypeTree(clip, tree, TransferOptions::SerializedFile);
    std::vector<uint8_t> bytes;
    WriteObjectToBytes(clip, bytes, TransferOptions::SerializedFile);
    return JoinTreeAndObject(tree, bytes);
}

/// Every kind of curve, with steps and loops, and events.
AnimationClip& MakeClip(bool compressed)
{
    AnimationClip& clip = MakeObject<AnimationClip>();
    clip.SetName("Seed");
    clip.SetCompressed(compressed);
    AnimationCurve<float> curve;
    const Keyframe<float> keys[] = {{0, 0, 1, 1}, {0.5f, 1, kInfinity, 0}, {1, 0.5f, -1, -1}};
    curve.SetKeys(keys);
    curve.SetPostInfinityFromWrapMode(CurveWrapMode::PingPong);
    for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.w", "m_LocalPosition.y", "m_LocalScale.z"})
        clip.SetCurve("A/B", static_cast<int32_t>(ClassID::Transform), 0, attribute, &curve);
    clip.SetCurve("A", static_cast<int32_t>(ClassID::Light), 0, "m_Intensity", &curve);
    clip.AddEvent({.time = 0.25f, .functionName = "Step", .data = "left"});
    return clip;
}

bool WriteBuiltClips(const fs::path& corpus)
{
    // The engine has to exist before MakeClip runs and stays until both seeds are written.
    const ScopedEngine engine;
    return WriteSeed(corpus, "plain", Store(MakeClip(false))) && WriteSeed(corpus, "packed", Store(MakeClip(true)));
}

bool WriteSampleClips(const fs::path& corpus)
{
    const BuiltSample sample;
    if (!sample.IsBuilt())
        return false;
    // The &= below does not cut the visit short: after a failed write the later clips are still
    // tried, but the result stays false. A sample without clips counts as success.
    bool written = true;
    sample.VisitObjects([&](const SampleObject& stored) {
        if (stored.object.GetClassID() == ClassID::AnimationClip)
            written &= WriteSeed(corpus, stored.GetSeedName(), Store(static_cast<AnimationClip&>(stored.object)));
    });
    return written;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments,
                          [](const fs::path& corpus) { return WriteBuiltClips(corpus) && WriteSampleClips(corpus); });
}
