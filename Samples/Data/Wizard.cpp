/*
 * Builds a skinned, animated figure as stored data: one mesh of lathed and ellipsoid parts, a
 * texture of dyes and three looping clips. Parts go through Figure::Add, which gives their
 * vertices a dye and bone weights. The Wizard constructor stores mesh, material and clips once;
 * Dress then adds renderer, bones and animation to a game object and only refers to them. kJoints
 * ties this together: its order sets the bone indices of weights, bind poses and m_Bones, and its
 * names make the paths the curves are bound to.
 */
#include "Samples/Data/Wizard.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mesh/Mesh.h"
#include "Samples/Data/Assets.h"
#include "Samples/Data/Shapes.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace Vorna::Sample {
namespace {

// The values index kJoints, so both must keep the same order.
enum Bone { Root, Chest, HatTip, LeftArm, RightArm, LeftFoot, RightFoot };

struct Joint {
    const char* name;
    Bone parent;
    Vector3f position; ///< In the mesh.
};

// A parent must stand before its children, because Dress looks up the parent among the bones made
// so far. The foot joints sit at hip height, so that a turn swings the foot as if on a leg.
constexpr Joint kJoints[] = {
    {"root", Root, {}},
    {"chest", Root, {0, 0.5f, 0}},
    {"hatTip", Chest, {0, 1.85f, 0}},
    {"leftArm", Chest, {-0.22f, 1.02f, 0}},
    {"rightArm", Chest, {0.22f, 1.02f, 0}},
    {"leftFoot", Root, {-0.16f, 0.6f, 0}},
    {"rightFoot", Root, {0.16f, 0.6f, 0}},
};

// The count is the width of the texture, not the number of dyes in use; the entries of kDyes after
// Leather are left at their default.
enum Dye { Robe, Hat, Gold, Skin, Hair, Leather, DyeCount = 8 };
constexpr ColorRGBA kDyes[DyeCount] = {Rgb(0xd8323c), Rgb(0x3448c8), Rgb(0xffc840),
                                       Rgb(0xf4b898), Rgb(0xf4f0ec), Rgb(0x38241c)};

/// Which bone a part follows: one up to a height, and from there more and more another.
struct Binding {
    Bone lower;
    // With one bone named, both weights go to it and still add up to 1.
    Bone upper = lower;
    float from = 0, to = 1;
};

class Figure {
public:
    void Add(Dye dye, const Binding& binding, const Surface& surface, const Vector3f& offset = {})
    {
        // All vertices of a part share one texture coordinate, the middle of their dye's column,
        // which keeps clear of the neighbouring dyes. Gold, number 2, gets 2.5 / 8 = 0.3125.
        m_Shape.AddSmooth(
            16, 12, [&](Vector2f place) { return surface(place) + offset; },
            [dye](Vector2f) { return Vector2f((+dye + 0.5f) / +DyeCount, 0.5f); });
        // There is one weight for each vertex added earlier, so skipping that many positions
        // leaves just the new part's.
        for (const Vector3f& position : m_Shape.GetPositions().subspan(m_Weights.size())) {
            // The height is taken with the offset already added, so a binding's range is in mesh
            // space.
            const float share = Ramp(binding.from, binding.to, position.y);
            m_Weights.push_back({{1 - share, share}, {binding.lower, binding.upper}});
        }
    }

    void Fill(Mesh& mesh) const
    {
        m_Shape.Fill(mesh);
        mesh.SetBoneWeights(m_Weights);
        std::vector<Matrix4x4f> bindPoses;
        // The bones rest without any turn, so undoing the joint's position is the whole bind pose.
        for (const Joint& joint : kJoints)
            bindPoses.push_back(Matrix4x4f().SetTranslate(-joint.position));
        mesh.SetBindposes(bindPoses);
    }

private:
    Shape m_Shape;
    // One entry for each vertex of m_Shape, in the same order.
    std::vector<BoneInfluence> m_Weights;
};

void BuildWizard(Mesh& mesh)
{
    Figure figure;
    // The robe bends between hem and chest: at a height of 0.5, halfway, both bones pull equally.
    const Binding waist{Root, Chest, 0.2f, 0.8f};
    figure.Add(Robe, waist, Lathe({{0, 0.2f}, {0.47f, 0.16f}, {0.36f, 0.5f}, {0.28f, 0.9f}, {0.14f, 1.16f}}));
    figure.Add(Gold, waist, Ellipsoid({0, 0.19f, 0}, {0.49f, 0.06f, 0.49f}));
    figure.Add(Gold, waist, Ellipsoid({0, 0.66f, 0}, {0.355f, 0.08f, 0.355f}));

    figure.Add(Skin, {Chest}, Ellipsoid({0, 1.3f, 0.02f}, {0.25f, 0.24f, 0.25f}));
    figure.Add(Skin, {Chest}, Ellipsoid({0, 1.28f, 0.29f}, {0.065f, 0.06f, 0.07f}));
    figure.Add(Hair, {Chest}, Ellipsoid({0, 1.27f, -0.07f}, {0.28f, 0.24f, 0.24f}));
    figure.Add(Hair, {Chest}, Lathe({{0, 0.72f}, {0.13f, 0.92f}, {0.19f, 1.15f}, {0, 1.27f}}), {0, 0, 0.24f});

    figure.Add(Hat, {Chest}, Ellipsoid({0, 1.48f, 0}, {0.52f, 0.045f, 0.52f}));
    figure.Add(Gold, {Chest}, Lathe({{0.3f, 1.5f}, {0.265f, 1.61f}}));
    // The cone stays with the head up to 1.65 and follows the tip fully from 2.25, so it bends in
    // between instead of breaking off at the brim.
    figure.Add(Hat, {Chest, HatTip, 1.65f, 2.25f}, Lathe({{0.28f, 1.5f}, {0.14f, 1.9f}, {0, 2.35f}}));
    figure.Add(Gold, {HatTip}, Ellipsoid({0, 2.35f, 0}, Vector3f::kOne * 0.06f));

    for (const auto& [arm, foot] : {std::pair(LeftArm, LeftFoot), {RightArm, RightFoot}}) {
        const Vector3f shoulder = kJoints[arm].position, hip = kJoints[foot].position;
        // Sleeve, hand and boot are shaped around their joint and moved there by the offset. The
        // boot's sole comes to 0.6 - 0.51 - 0.1 = -0.01, just at the ground.
        figure.Add(Robe, {arm}, Lathe({{0, -0.42f}, {0.14f, -0.45f}, {0.09f, 0}, {0, 0.08f}}), shoulder);
        figure.Add(Skin, {arm}, Ellipsoid({0, -0.5f, 0}, Vector3f::kOne * 0.08f), shoulder);
        figure.Add(Leather, {foot}, Ellipsoid({0, -0.51f, 0.1f}, {0.11f, 0.1f, 0.22f}), hip);
        // The eyes use the hip only for their side, 0.16 * 0.6 = 0.096 from the middle, and are
        // placed in the mesh without an offset.
        figure.Add(Leather, {Chest}, Ellipsoid({hip.x * 0.6f, 1.36f, 0.24f}, Vector3f::kOne * 0.03f));
    }
    figure.Fill(mesh);
}

ColorRGBA PaintDyes(Vector2f uv)
{
    // Undoes the mapping of Figure::Add: 0.3125 * 8 = 2.5 gives Gold. uv.x must stay below 1, or
    // the index leaves the array.
    return kDyes[TruncateToInt(uv.x * +DyeCount)];
}

/// The path of a bone below the wizard's game object.
std::string GetBonePath(Bone bone)
{
    const Joint& joint = kJoints[bone];
    // The root is the game object itself and so is left out: HatTip gives "chest/hatTip".
    return joint.parent == Root ? joint.name : GetBonePath(joint.parent) + "/" + joint.name;
}

/// A bone's turn at a time of a clip: degrees about x, y and z.
using Turn = std::function<Vector3f(float time)>;

/// Samples the turn over one loop of the clip, each key with the slope of its neighbours, the ends seen across the
/// loop, so that the curves wrap without a kink.
void AddTurn(AnimationClip& clip, Bone bone, float length, int32_t keyCount, const Turn& turn)
{
    std::vector<Quaternionf> rotations;
    // One sample more at either end serves only the slopes. With a keyCount of 4 there are seven
    // rotations but five keys, from 0 to the full length. The turn is therefore asked for times
    // outside the clip and must repeat with its length.
    for (int32_t key = -1; key <= keyCount + 1; ++key) {
        const Quaternionf rotation = EulerDegreesToQuaternion(turn(length * float(key) / float(keyCount)));
        // A quaternion and its negative are the same rotation. Staying near the previous one keeps
        // the components from jumping sign between keys, which would spin the bone on the way.
        rotations.push_back(rotations.empty() ? rotation : NearestEquivalent(rotation, rotations.back()));
    }
    const float step = length / float(keyCount);
    for (int32_t axis = 0; axis < 4; ++axis) {
        std::vector<Keyframe<float>> keys;
        for (size_t key = 1; key + 1 < rotations.size(); ++key) {
            const float slope = (rotations[key + 1][axis] - rotations[key - 1][axis]) / (2 * step);
            // The first rotation lies one step before the clip, so key 1 is at time 0.
            keys.push_back({step * float(key - 1), rotations[key][axis], slope, slope});
        }
        AnimationCurve<float> curve;
        curve.SetKeys(keys);
        clip.SetCurve(GetBonePath(bone), ToUnderlying(ClassID::Transform), 0,
                      std::string("m_LocalRotation.") + "xyzw"[axis], &curve);
    }
}

StoredObject& AddClip(DataFile& assets, const char* name, const std::function<void(AnimationClip&)>& setUp)
{
    return assets.Add<AnimationClip>([&](AnimationClip& clip) {
        clip.SetName(name);
        clip.SetWrapMode(ToUnderlying(AnimationWrapMode::Loop));
        setUp(clip);
    });
}

/// Standing and breathing, the arms at his sides.
void BuildIdle(AnimationClip& clip)
{
    // sin(2 * time) repeats after pi, so the loop holds exactly one breath.
    constexpr float kLength = std::numbers::pi_v<float>;
    const auto breath = [](float time) { return std::sin(2 * time); };
    AddTurn(clip, Chest, kLength, 16, [&](float time) { return Vector3f(breath(time), 0, 0); });
    AddTurn(clip, HatTip, kLength, 16, [&](float time) { return Vector3f(-30, 0, 25 + 5 * breath(time)); });
    AddTurn(clip, LeftArm, kLength, 16, [&](float time) { return Vector3f(0, 0, -28 - 3 * breath(time)); });
    AddTurn(clip, RightArm, kLength, 16, [&](float time) { return Vector3f(0, 0, 28 + 3 * breath(time)); });
    // The feet are keyed although they rest, so that this clip sets their turn too.
    AddTurn(clip, LeftFoot, kLength, 4, [](float) { return Vector3f(); });
    AddTurn(clip, RightFoot, kLength, 4, [](float) { return Vector3f(); });
}

/// Two strides a second, the arms swinging against the feet; each foot comes down with a step.
void BuildWalk(AnimationClip& clip)
{
    constexpr float kLength = 1;
    const auto swing = [](float time) { return std::sin(kTwoPi * time / kLength); };
    // Twice the rate of the swing, once for each foot.
    const auto bob = [](float time) { return std::sin(2 * kTwoPi * time / kLength); };
    AddTurn(clip, Chest, kLength, 24,
            [&](float time) { return Vector3f(12 + bob(time), 10 * swing(time), 4 * swing(time)); });
    AddTurn(clip, HatTip, kLength, 24,
            [&](float time) { return Vector3f(-60, 0, 25 + 5 * bob(time) - 22 * swing(time)); });
    AddTurn(clip, LeftArm, kLength, 24, [&](float time) { return Vector3f(50 * swing(time), 0, -28); });
    AddTurn(clip, RightArm, kLength, 24, [&](float time) { return Vector3f(-50 * swing(time), 0, 28); });
    // A negative turn about x brings the foot forward, towards +z. The left one is therefore
    // furthest forward at 0.25, where swing is 1, and the right one at 0.75.
    AddTurn(clip, LeftFoot, kLength, 24, [&](float time) { return Vector3f(-40 * swing(time), 0, 0); });
    AddTurn(clip, RightFoot, kLength, 24, [&](float time) { return Vector3f(40 * swing(time), 0, 0); });
    // A foot lands where it reaches furthest forward.
    for (const float landing : {0.25f, 0.75f})
        clip.AddEvent({.time = landing * kLength, .functionName = "Footstep"});
    // The walk is the longest of the clips, and its turns survive packing well.
    clip.SetCompressed(true);
}

/// Both arms up and waving: it moves the arms alone, over whatever the rest of him does.
void BuildCheer(AnimationClip& clip)
{
    // One period of sin(9 * time), in which the arms go between 105 and 145 degrees.
    constexpr float kLength = kTwoPi / 9;
    const auto lift = [](float time) { return 125 + 20 * std::sin(9 * time); };
    AddTurn(clip, LeftArm, kLength, 12, [&](float time) { return Vector3f(0, 0, -lift(time)); });
    AddTurn(clip, RightArm, kLength, 12, [&](float time) { return Vector3f(0, 0, lift(time)); });
}

} // namespace

Wizard::Wizard(DataFile& assets)
    : m_Mesh(assets.Add<Mesh>(BuildWizard)),
      m_Material(StoredMaterial(assets, "Normal-Glossy")
                     .Set("_MainTex", AddTexture(assets, DyeCount, PaintDyes))
                     .Set("_SpecColor", Rgb(0x404040))),
      m_Clips{AddClip(assets, "idle", BuildIdle), AddClip(assets, "walk", BuildWalk),
              AddClip(assets, "cheer", BuildCheer)}
{
}

void Wizard::Dress(const StoredGameObject& object) const
{
    StoredObject& skin = object.AddComponent(ClassID::SkinnedMeshRenderer);
    skin.Set("m_Mesh", m_Mesh).Set("m_UpdateWhenOffscreen", true)["m_Materials"].Append(m_Material);

    // The object itself stands in for Root, which is why the loop starts at the second joint.
    std::vector<StoredGameObject> bones = {object};
    // Joints are given in the mesh but children are placed from their parent. Without turns at
    // rest a difference is enough: the hat's tip sits 1.85 - 0.5 = 1.35 above the chest.
    for (const auto& [name, parent, position] : std::span(kJoints).subspan(1))
        bones.push_back(bones[parent].AddChild(name, {position - kJoints[parent].position}));
    // The weights and bind poses refer to bones by their place in this list, so it must keep the
    // order of kJoints.
    for (const StoredGameObject& bone : bones)
        skin["m_Bones"].Append(bone.transform);

    // The first clip, idle, becomes the default one, so the order in the constructor matters.
    StoredObject& animation = object.AddComponent(ClassID::Animation).Set("m_Animation", m_Clips.front());
    for (const StoredReference& clip : m_Clips)
        animation["m_Animations"].Append(clip);
}

} // namespace Vorna::Sample
