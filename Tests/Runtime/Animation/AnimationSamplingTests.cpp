/*
 * Samples clips onto game objects and compares the written positions, rotations and component
 * fields with values worked out by hand. Most tests set up states through SampleAt, which enables
 * and weighs them and samples once at half a second. Others go straight to AnimationBinder, to the
 * table of curve bindings or to SampleAnimation, which needs no component. The last fixture runs a
 * script that changes the sampled objects from inside its own callback.
 */
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Animation/AnimationFixture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"
#include <optional>

namespace Vorna {
namespace {

using AnimationSampling = AnimationFixture;

constexpr int32_t kOnce = 1, kLoop = 2;

/// Holds one rotation the whole clip long.
AnimationClip& Hold(AnimationClip& clip, std::string_view path, const Quaternionf& q)
{
    // A rotation is stored as four separate float curves. The names stand in the order of the
    // quaternion's indices, so parts[i] belongs to q[i].
    const char* parts[] = {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w"};
    for (int i = 0; i < 4; ++i) {
        // Two equal keys with flat slopes keep the value constant, so the result does not depend
        // on the sampled time.
        std::vector<Keyframe<float>> keys{{0, q[i], 0, 0}, {1, q[i], 0, 0}};
        AnimationCurve<float> curve;
        curve.SetKeys(keys);
        clip.SetCurve(path, ToUnderlying(ClassID::Transform), 0, parts[i], &curve);
    }
    return clip;
}

// The keys lie one second apart, so the slope is simply the difference of the values. From 0 to 2
// it is 2, and a sample at 0.5 gives 1.
AnimationClip& SetFloat(AnimationClip& clip, std::string_view path, ClassID classID, std::string_view attribute,
                        float from, float to)
{
    std::vector<Keyframe<float>> keys{{0, from, to - from, to - from}, {1, to, to - from, to - from}};
    AnimationCurve<float> curve;
    curve.SetKeys(keys);
    clip.SetCurve(path, ToUnderlying(classID), 0, attribute, &curve);
    return clip;
}

// The name matters beyond logs: it is the path element by which a clip's curves find this child.
// The parent must already have a Transform.
GameObject& MakeChild(GameObject& parent, std::string_view name)
{
    GameObject& child = MakeGameObject<Transform>(name);
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    return child;
}

// Puts every named state at the same time of 0.5 and then samples once, so the states mix within a
// single pass. Each name must belong to a state, since the pointer is used without a check. States
// that are not named keep their settings.
void SampleAt(Animation& animation, std::initializer_list<std::pair<const char*, float>> timesAndWeights)
{
    for (const auto& [name, weight] : timesAndWeights) {
        AnimationState* state = animation.GetState(name);
        state->SetEnabled(true);
        state->SetWeight(weight);
        state->SetTime(0.5f);
    }
    animation.Sample();
}

TEST_F(AnimationSampling, MixesTheLayersOfEachTargetByItsOwnStates)
{
    GameObject& root = MakeGameObject<Transform>("Root");
    GameObject& arm = MakeChild(root, "Arm");
    AnimationClip& walk = MoveX(MoveX(MakeClip("walk", kLoop), "", {{0, 2}, {1, 2}}), "Arm", {{0, 2}, {1, 2}});
    AnimationClip& wave = MoveX(MakeClip("wave", kLoop), "Arm", {{0, 10}, {1, 10}});
    Animation& animation = AddAnimation(root, {&walk, &wave});
    // Has to come before sampling: in the same layer, the two states would share the weight in
    // proportion rather than take it in turn.
    animation.GetState("wave")->SetLayer(1);
    SampleAt(animation, {{"walk", 1}, {"wave", 0.3f}});
    EXPECT_FLOAT_EQ(TransformOf(root).GetLocalPosition().x, 2);
    // The wave takes its 0.3 first and the walk gets the remaining 0.7, which makes 4.4. The root
    // has no curve in the wave, so there the walk counts in full and gives 2 rather than 1.4.
    EXPECT_FLOAT_EQ(TransformOf(arm).GetLocalPosition().x, 0.3f * 10 + 0.7f * 2);

    // A full weight in the upper layer leaves nothing for the walk on the arm.
    animation.GetState("wave")->SetWeight(1);
    animation.Sample();
    EXPECT_FLOAT_EQ(TransformOf(arm).GetLocalPosition().x, 10);
    // Arm is written as well, but it lies below the root, and the list names the root alone.
    EXPECT_EQ(animation.GetAnimatedTransforms(), (std::vector<Transform*>{&TransformOf(root)}));
}

TEST_F(AnimationSampling, OppositeQuaternionsMixToTheSameRotation)
{
    GameObject& root = MakeGameObject<Transform>();
    const Quaternionf q = NormalizeSafe(Quaternionf(0, 0.6f, 0, 0.8f));
    // A quaternion and its negative stand for the same rotation, yet their plain average is zero.
    // Mixing has to bring them to the same sign before it adds them.
    Animation& animation = AddAnimation(root, {&Hold(MakeClip("a"), "", q), &Hold(MakeClip("b"), "", -q)});
    SampleAt(animation, {{"a", 1}, {"b", 1}});
    const Quaternionf mixed = TransformOf(root).GetLocalRotation();
    // The result may come out with either sign, so the absolute value of the dot product is
    // compared.
    EXPECT_NEAR(std::abs(Dot(mixed, q)), 1, 1e-5f);
}

TEST_F(AnimationSampling, AnAdditiveStateAddsItsChangeSinceItsFirstKey)
{
    GameObject& root = MakeGameObject<Transform>();
    AnimationClip& base = MoveX(MakeClip("base"), "", {{0, 1}, {1, 1}});
    AnimationClip& sway = MoveX(MakeClip("sway"), "", {{0, 5}, {1, 7}});
    // A held rotation never changes after its first key, so as an additive state it must add
    // nothing even at full weight.
    AnimationClip& still = Hold(MakeClip("still"), "", Quaternionf::kIdentity);
    Animation& animation = AddAnimation(root, {&base, &sway, &still});
    animation.GetState("sway")->SetBlendMode(ToUnderlying(AnimationBlendMode::Additive));
    animation.GetState("still")->SetBlendMode(ToUnderlying(AnimationBlendMode::Additive));
    SampleAt(animation, {{"base", 1}, {"sway", 0.5f}, {"still", 1}});
    // At 0.5 the sway stands at 6, which is 1 more than its first key. Half of that is added to
    // the base, giving 1.5. The base keeps its full weight, because additive states do not take a
    // share of it.
    EXPECT_FLOAT_EQ(TransformOf(root).GetLocalPosition().x, 1 + (6 - 5) * 0.5f);
    EXPECT_NEAR(std::abs(Dot(TransformOf(root).GetLocalRotation(), Quaternionf::kIdentity)), 1, 1e-6f);
}

TEST_F(AnimationSampling, ThirtyThreeStatesTakeTheGeneralMixing)
{
    GameObject& root = MakeGameObject<Transform>();
    std::vector<AnimationClip*> clips;
    // Counting from 10 to 42 gives every clip a distinct name of the same length.
    for (int i = 0; i < 33; ++i)
        clips.push_back(&MoveX(MakeClip("clip" + std::to_string(i + 10)), "", {{0, float(i)}, {1, float(i)}}));
    Animation& animation = AttachComponent<Animation>(root);
    animation.SetClips({clips.begin(), clips.end()});
    animation.BuildAnimationStates();
    for (size_t i = 0; i < animation.GetStateCount(); ++i) {
        animation.GetStateAtIndex(i).SetEnabled(true);
        animation.GetStateAtIndex(i).SetWeight(1);
    }
    animation.Sample();
    // Equal weights give the mean of 0 to 32, which is 528 / 33 = 16. The tolerance allows for the
    // rounding of 33 small shares.
    EXPECT_NEAR(TransformOf(root).GetLocalPosition().x, 16, 1e-4f);
}

TEST_F(AnimationSampling, DrivesFieldsOfComponentsAndCallsTheirAfterLoadOnce)
{
    GameObject& root = MakeGameObject<Transform>();
    Light& light = AttachComponent<Light>(root);
    AnimationClip& pulse = SetFloat(MakeClip("pulse"), "", ClassID::Light, "m_Intensity", 0, 2);
    SetFloat(pulse, "", ClassID::Light, "m_Enabled", 0, 0);
    // There is no such field, so this curve finds no target.
    SetFloat(pulse, "", ClassID::Light, "m_Nowhere", 0, 1);
    Animation& animation = AddAnimation(root, {&pulse});
    SampleAt(animation, {{"pulse", 1}});
    // Halfway from 0 to 2.
    EXPECT_FLOAT_EQ(light.GetIntensity(), 1);
    EXPECT_FALSE(light.GetEnabled());
    // Three curves went in and two are bound. The one without a target is left out and does not
    // keep the others from being written.
    EXPECT_EQ(animation.GetBoundCurves().size(), 2u);
}

TEST_F(AnimationSampling, BindsMaterialPropertiesBySlotAndPart)
{
    GameObject& root = MakeGameObject<Transform>();
    MeshRenderer& renderer = AttachComponent<MeshRenderer>(root);
    struct Case {
        const char* attribute;
        std::optional<BoundKind> kind;
        int32_t component;
        int32_t slot;
    };
    // A colour's parts r, g, b and a count from 0 to 3. Scale and offset share one vector, so
    // scale.x is 0 and offset.y is 3. The number in brackets picks the material slot, which is 0
    // without brackets and is held at INT32_MAX when it is too large. A missing dot after the
    // bracket or an unknown colour part such as q binds nothing.
    const Case cases[] = {
        {"[1]._Color.a", BoundKind::MaterialColor, 3, 1},
        {"_MainTex.offset.y", BoundKind::MaterialTextureScaleOffset, 3, 0},
        {"_MainTex.offset.x", BoundKind::MaterialTextureScaleOffset, 2, 0},
        {"_MainTex.scale.x", BoundKind::MaterialTextureScaleOffset, 0, 0},
        {"_MainTex.rotation", BoundKind::MaterialTextureRotation, 0, 0},
        {"_Color.r", BoundKind::MaterialColor, 0, 0},
        {"_Shininess", BoundKind::MaterialFloat, 0, 0},
        {"[99999999999]._Color.g", BoundKind::MaterialColor, 1, INT32_MAX},
        {"[1]_Color", std::nullopt, 0, 0},
        {"_Color.q", std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<BoundTarget> target =
            AnimationBinder::BindProperty(ToUnderlying(ClassID::Material), renderer, c.attribute);
        // Settles first whether there should be a target at all, so that the code below may read
        // both optionals.
        ASSERT_EQ(target.has_value(), c.kind.has_value()) << c.attribute;
        if (!target)
            continue;
        // The kind packs two things, the sort of property and the component within it, which is
        // why both are taken out through helpers.
        EXPECT_EQ(GetBaseKind(target->kind), *c.kind) << c.attribute;
        EXPECT_EQ(GetMaterialComponent(target->kind), c.component) << c.attribute;
        // For materials the target pointer carries the slot number and no address, so it must not
        // be dereferenced.
        EXPECT_EQ(reinterpret_cast<intptr_t>(target->target), c.slot) << c.attribute;
    }
}

TEST_F(AnimationSampling, AClipEndedWhileAloneIsWrittenAtItsEndOnceMore)
{
    GameObject& root = MakeGameObject<Transform>();
    AnimationClip& slide = MoveX(MakeClip("slide", kOnce), "", {{0, 0}, {0.1f, 1}});
    Animation& animation = AddAnimation(root, {&slide});
    animation.Play("slide", 0);
    // Twenty steps make 0.4 seconds, well past the clip's end at 0.1, so the state has stopped
    // long before the loop is over.
    for (int frame = 0; frame < 20; ++frame)
        Advance(0.02);
    EXPECT_FALSE(animation.IsPlaying());
    // The exact end value is expected. Without a last write at the end, the position would stay
    // where the final sample before it fell.
    EXPECT_FLOAT_EQ(TransformOf(root).GetLocalPosition().x, 1);
}

TEST_F(AnimationSampling, SampleAnimationWritesOneClipWithoutAComponent)
{
    GameObject& root = MakeGameObject<Transform>();
    GameObject& arm = MakeChild(root, "Arm");
    AnimationClip& reach = MoveX(MakeClip("reach"), "Arm", {{0, 0}, {2, 4}});
    // No child has this name. The curve must be passed over without disturbing the one for Arm.
    MoveX(reach, "Missing", {{0, 0}, {2, 4}});
    // Time 10 lies far past the end, and the wrap mode holds it at 2, where the line reaches 4.
    SampleAnimation(root, reach, 10, kOnce);
    EXPECT_FLOAT_EQ(TransformOf(arm).GetLocalPosition().x, 4);
}

TEST_F(AnimationSampling, AMixingTransformKeepsTheStateOffOtherBones)
{
    GameObject& root = MakeGameObject<Transform>();
    GameObject& arm = MakeChild(root, "Arm");
    GameObject& hand = MakeChild(arm, "Hand");
    AnimationClip& wave = MoveX(MoveX(MakeClip("wave"), "", {{0, 3}, {1, 3}}), "Arm/Hand", {{0, 3}, {1, 3}});
    Animation& animation = AddAnimation(root, {&wave});
    // The flag takes in the children too: Hand is animated although just Arm was named. The root
    // lies outside that branch and stays at 0 in spite of its own curve.
    animation.GetState("wave")->AddMixingTransform(TransformOf(arm), true);
    SampleAt(animation, {{"wave", 1}});
    EXPECT_FLOAT_EQ(TransformOf(hand).GetLocalPosition().x, 3);
    EXPECT_FLOAT_EQ(TransformOf(root).GetLocalPosition().x, 0);
}

TEST_F(AnimationSampling, BindsAFieldByTheComponentsOwnClass)
{
    Light& light = AttachComponent<Light>(MakeGameObject<Transform>());
    Camera& camera = AttachComponent<Camera>(MakeGameObject<Transform>());
    // The curve names the base class, while the lookup has to use the class the component really
    // has. A result remembered under the base class alone would give the camera the light's field.
    constexpr int32_t kBehaviour = ToUnderlying(ClassID::Behaviour);
    EXPECT_TRUE(AnimationBinder::BindProperty(kBehaviour, light, "m_Intensity"));
    // A camera has no such field, whatever was bound before under the base class.
    EXPECT_FALSE(AnimationBinder::BindProperty(kBehaviour, camera, "m_Intensity"));
    const std::optional<BoundTarget> enabled = AnimationBinder::BindProperty(kBehaviour, camera, "m_Enabled");
    ASSERT_TRUE(enabled);
    // A plain field's kind carries no material component, so it can be compared as it is.
    EXPECT_EQ(enabled->kind, ToUnderlying(BoundKind::Bool));
}

TEST(BindingHash, NeverGivesTheTableItsReservedValues)
{
    EXPECT_EQ(ElfHash(""), 0u);
    EXPECT_EQ(ComputeBindingHash("", 0, ""), 2);
    EXPECT_EQ(ComputeBindingHash("", 1, ""), 2);
    // Every character shifts the hash by four bits before it is added: 97 * 16 + 98 = 1650.
    EXPECT_EQ(ElfHash("ab"), (uint32_t('a') << 4) + 'b');
    CurveBindingTable table;
    std::vector<std::string> paths;
    // The names are complete before the first insert, so the vector does not move a string after a
    // key was made from it.
    for (int i = 0; i < 3000; ++i)
        paths.push_back("Bone" + std::to_string(i));
    for (const std::string& path : paths)
        table.Insert({path, 4, "m_LocalRotation", nullptr, ComputeBindingHash(path, 4, "m_LocalRotation")});
    // The count equals the number of inserts, so no two paths were taken for the same key, even
    // where their hashes might meet.
    EXPECT_EQ(table.GetKeyCount(), 3000);
    // Find returns the position in order of insertion, so the last path gives 2999.
    EXPECT_EQ(
        table.Find({paths[2999], 4, "m_LocalRotation", nullptr, ComputeBindingHash(paths[2999], 4, "m_LocalRotation")}),
        2999);
}

// OnValidate is the callback that sampling triggers after it has written fields. It counts its
// calls and carries out the deed set beforehand: growing the clip's curves, or destroying the
// clip, the game object or the animation. The deed is cleared before it is done, so it happens
// once even if the callback runs again. Report gives the number of calls, then the position, level
// and glow, so one string shows both what was written and how often the script was called.
constexpr const char* kMeddlerScript = R"(
    public class Meddler : MonoBehaviour {
        public float level;
        public float glow;
        static int deed;
        static int validations;
        static AnimationClip clip;

        static AnimationCurve Line() { return new AnimationCurve(new Keyframe(0, 0, 1, 1), new Keyframe(1, 1, 1, 1)); }

        void OnValidate()
        {
            ++validations;
            int now = deed;
            deed = 0;
            if (now == 1) {
                for (int i = 0; i < 100; ++i)
                    clip.SetCurve("Extra" + i, typeof(Meddler), "level", Line());
            } else if (now == 2) {
                DestroyImmediate(clip);
            } else if (now == 3) {
                DestroyImmediate(gameObject);
            } else if (now == 4) {
                DestroyImmediate(GetComponent<Animation>());
            }
        }

        static AnimationClip MakeClip()
        {
            clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", Line());
            clip.SetCurve("", typeof(Meddler), "level", Line());
            clip.SetCurve("", typeof(Meddler), "glow", Line());
            return clip;
        }

        static string Report(GameObject target)
        {
            if (target == null)
                return validations + " gone";
            Meddler meddler = target.GetComponent<Meddler>();
            return validations + " " + target.transform.localPosition.x + " " + meddler.level + " " + meddler.glow +
                   (clip == null ? " no clip" : "");
        }

        static string SampleOnto(GameObject target, int misdeed)
        {
            MakeClip();
            validations = 0;
            deed = misdeed;
            target.SampleAnimation(clip, 0.5f);
            return Report(target);
        }

        static string SampleThroughAnimation(GameObject target, int misdeed)
        {
            Animation animation = target.AddComponent<Animation>();
            animation.AddClip(MakeClip(), "meddle");
            AnimationState state = animation["meddle"];
            state.enabled = true;
            state.weight = 1;
            state.time = 0.5f;
            validations = 0;
            deed = misdeed;
            animation.Sample();
            return Report(target) + (target.GetComponent<Animation>() == null ? " no animation" : "");
        }
    })";

/// A script whose after-load call changes what is being sampled.
class MeddlingScript : public ScriptFixture {
protected:
    // The target is a member with an initialiser, so it exists by now. The scripts must be loaded
    // before the component that uses one of them is added.
    MeddlingScript()
    {
        LoadScripts(kMeddlerScript);
        AddComponentChecked(target, ClassID::MonoBehaviour, &MakeScript("Meddler"));
    }

    std::string Sample(const char* method, int32_t misdeed)
    {
        // The number is passed by its address, so it has to live until the call returns, which a
        // parameter does.
        return CallForText("Meddler", method, {ObjectToScriptObject(&target), &misdeed});
    }

    GameObject& target = MakeGameObject<Transform>("Target");
};

TEST_F(MeddlingScript, SampleAnimationWritesTheWholeClipBeforeAnyAfterLoadCall)
{
    // Sampling at 0.5 brings all three values to 0.5, and the two script curves lead to two calls.
    // The values have to be complete even when the first call destroys the clip or adds a hundred
    // curves to it. Once the game object is gone, no second call may follow, hence the count of 1.
    struct Case {
        int32_t misdeed;
        const char* report;
    };
    // Grows the clip's curve list, destroys the clip, destroys the game object.
    // The last case takes the game object.
    for (const Case& meddle : {Case{1, "2 0.5 0.5 0.5"}, Case{2, "2 0.5 0.5 0.5 no clip"}, Case{3, "1 gone"}})
        EXPECT_EQ(Sample("SampleOnto", meddle.misdeed), meddle.report) << meddle.misdeed;
}

TEST_F(MeddlingScript, AnAnimationThatItsAfterLoadCallDestroysStopsTheCalls)
{
    // Glow is 0.5 after a single call, so both fields were written before the script ran. The
    // second call is dropped because the animation that would make it no longer exists.
    EXPECT_EQ(Sample("SampleThroughAnimation", 4), "1 0.5 0.5 0.5 no animation");
}

} // namespace
} // namespace Vorna
