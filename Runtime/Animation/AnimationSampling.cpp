/*
 * Works out the pose of an animation and writes it to its targets. Sample gathers what changed in
 * the states, and SampleInternal then refreshes bindings and order, mixes the blended states, adds
 * the additive ones, and tells transforms and other objects about the change. Bound curves and
 * each state's curve array share one index, which is how a target finds its curve in a state. The
 * calls that can run scripts come last, as they may destroy anything the walk uses.
 * SampleAnimation does the same for a single clip without any states.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/LayerWeights.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>

namespace Vorna {
namespace {

// Serves as the limit for a state's weight, for one share and for the total of the shares.
constexpr float kWeightEpsilon = 0.0001f;
constexpr float kBoolThreshold = 0.001f;
constexpr int32_t kFromPhysicsAnimation = 0x10;

// The common test of both blend modes: a state without a clip, disabled, or of practically no
// weight has no effect on the pose.
bool IsBlended(const AnimationState& state)
{
    return state.GetClip() && state.IsEnabled() && state.GetWeight() > kWeightEpsilon;
}

bool TakesPartInMix(const AnimationState& state)
{
    return IsBlended(state) && state.GetBlendMode() == ToUnderlying(AnimationBlendMode::Blend);
}

bool IsAdditive(const AnimationState& state)
{
    return IsBlended(state) && state.GetBlendMode() == ToUnderlying(AnimationBlendMode::Additive);
}

// The source carries no type, so the caller must name the one that fits the bound kind:
// quaternions for rotation, vectors for position and scale, floats for the rest. A wrong type
// reads the curve's memory as something else.
template <class T> const AnimationCurve<T>& CurveOf(AnimationState::CurveSource source)
{
    return *static_cast<const AnimationCurve<T>*>(source);
}

/// Calls the function with the binding key of every curve of the clip, its curve and key count. A curve record keeps
/// its key's hash once worked out.
template <class Function> void ForEachCurveKey(AnimationClip& clip, Function function)
{
    auto transformKeys = [&](auto& records, std::string_view attribute) {
        for (auto& record : records) {
            // Zero stands for a hash not worked out yet; one that really comes out as 0 is just
            // computed again on the next walk.
            if (record.hash == 0)
                record.hash = ComputeBindingHash(record.path, ToUnderlying(ClassID::Transform), attribute);
            const CurveBindingKey key{.path = record.path,
                                      .classID = ToUnderlying(ClassID::Transform),
                                      .attribute = attribute,
                                      .script = nullptr,
                                      .hash = record.hash};
            function(key, &record.curve, record.curve.GetKeyCount());
        }
    };
    transformKeys(clip.GetRotationCurves(), "m_LocalRotation");
    transformKeys(clip.GetPositionCurves(), "m_LocalPosition");
    transformKeys(clip.GetScaleCurves(), "m_LocalScale");
    for (FloatCurve& curve : clip.GetFloatCurves()) {
        if (curve.hash == 0)
            curve.hash = ComputeBindingHash(curve.path, curve.classID, curve.attribute);
        const CurveBindingKey key{.path = curve.path,
                                  .classID = curve.classID,
                                  .attribute = curve.attribute,
                                  .script = curve.script.Get(),
                                  .hash = curve.hash};
        function(key, &curve.curve, curve.curve.GetKeyCount());
    }
}

/// Consecutive writes to one object are followed by one after-load call, as if it had been loaded so. An animation
/// makes the calls after its whole sample, since a script's call may change anything.
class ChangedObject {
public:
    // Given a list, Flush only records which object changed; without one it makes the call on the
    // spot.
    explicit ChangedObject(std::vector<int32_t>* deferred = nullptr) : m_Deferred(deferred) {}
    ChangedObject(const ChangedObject&) = delete;
    ChangedObject& operator=(const ChangedObject&) = delete;
    ~ChangedObject() { Flush(); }

    void Note(Object* object)
    {
        // Notes of A, A, B give one entry for A and one for B, but A, B, A gives A twice, since
        // only the latest object is remembered.
        if (object != m_Object)
            Flush();
        m_Object = object;
    }

    void Flush()
    {
        if (!m_Object)
            return;
        // Cleared before the call, so that the destructor's Flush does not repeat it.
        Object* object = std::exchange(m_Object, nullptr);
        // The ID is kept rather than the pointer, because an earlier call in the list may destroy
        // this object before its turn.
        if (m_Deferred)
            m_Deferred->push_back(object->GetInstanceID());
        else
            RunAfterLoadCall(*object);
    }

    static void RunAfterLoadCall(Object& object)
    {
        // Marked first: a script's call may destroy the object.
        object.SetDirty();
        object.OnAfterLoad(LoadMode::Default);
    }

private:
    std::vector<int32_t>* m_Deferred;
    Object* m_Object = nullptr;
};

/// Runs the after-load calls of the objects that a walk changed, once the walk is over, while `goOn` holds. An object
/// that an earlier call destroyed is passed over.
template <class GoOn> void RunDeferredAfterLoadCalls(const std::vector<int32_t>& changed, GoOn goOn)
{
    // The list belongs to what `goOn` checks, so it is read only while that lives.
    for (size_t i = 0; goOn() && i < changed.size(); ++i) {
        if (Object* object = FindObject(changed[i]))
            ChangedObject::RunAfterLoadCall(*object);
    }
}

// Writes to the renderer's own instance of the material. The kind packs the base kind, the
// property and the component, which are taken apart below.
void WriteMaterial(const BoundCurve& curve, const BoundMaterial& bound, float value)
{
    Renderer& renderer = *bound.renderer;
    // A slot that the renderer lacks is skipped, rather than made anew in every frame.
    if (bound.slot >= renderer.GetMaterialCount())
        return;
    Material* shared = renderer.GetMaterial(bound.slot);
    Material* own = Material::GetInstantiatedMaterial(shared, &renderer);
    if (!own)
        return;
    // A new instance has to go into the slot, or the renderer would go on drawing with the shared
    // material and the write would not show.
    if (own != shared)
        renderer.SetMaterial(own, bound.slot);
    const FastPropertyName name = FastPropertyName::FromIndex(GetMaterialProperty(curve.kind));
    const int32_t component = GetMaterialComponent(curve.kind);
    switch (GetBaseKind(curve.kind)) {
    case BoundKind::MaterialFloat: own->SetFloat(name, value); break;
    case BoundKind::MaterialColor: own->SetColorComponent(name, component, value); break;
    case BoundKind::MaterialTextureRotation: own->SetTextureRotation(name, value); break;
    case BoundKind::MaterialTextureScaleOffset: own->SetTextureScaleOffsetComponent(name, component, value); break;
    default: break;
    }
}

/// Writes a mixed float to a field, a bool or a material.
void WriteFloat(const BoundCurve& curve, std::span<const BoundMaterial> materials, float value, ChangedObject& changed)
{
    switch (GetBaseKind(curve.kind)) {
    case BoundKind::Float:
        *static_cast<float*>(curve.target) = value;
        changed.Note(curve.targetObject);
        break;
    // Any mixed value clearly off zero, on either side, is true: 0.0005 gives false, -0.5 gives
    // true.
    case BoundKind::Bool:
        *static_cast<bool*>(curve.target) = value > kBoolThreshold || value < -kBoolThreshold;
        changed.Note(curve.targetObject);
        break;
    // For a material the target is no address but an index into the materials, stored in the
    // pointer. No object is noted, so material writes cause no after-load call.
    default: WriteMaterial(curve, materials[reinterpret_cast<size_t>(curve.target)], value); break;
    }
}

// Valid only for the transform kinds; for others the target object is a component of another type.
Transform& TransformOf(const BoundCurve& curve)
{
    return *static_cast<Transform*>(curve.targetObject);
}

/// The weighted sum of one target over the states that the predicate lets in, each with its share.
struct Mixer {
    const BoundCurve& curve;
    // The place of the target both in the bound curves and in each state's curve array.
    size_t curveIndex;
    std::span<const BoundMaterial> materials;
    ChangedObject& changed;

    // The caller supplies the walk over the states: it receives a function and calls it with each
    // contributing state and its share. Each state passed in must have a curve at this index, as
    // the pointer is not checked here.
    template <class Each> void Write(Each forEachState)
    {
        switch (static_cast<BoundKind>(curve.kind)) {
        case BoundKind::Rotation: {
            Quaternionf sum(0, 0, 0, 0);
            forEachState([&](const AnimationState& state, float weight) {
                const Quaternionf q =
                    CurveOf<Quaternionf>(state.GetCurves()[curveIndex]).Evaluate(state.GetWrappedTime());
                // A quaternion and its negative are the same rotation, so one that points away
                // from the sum is added with its sign turned. Otherwise q and -q at 0.5 each would
                // cancel to zero; this way they add up to q.
                sum = sum + q * (Dot(q, sum) < 0 ? -weight : weight);
            });
            // A weighted sum of unit quaternions is shorter than 1 and has to be normalised. The
            // transforms are written silently here and told once, in NotifyAnimatedTransforms.
            TransformOf(curve).SetLocalRotationNoNotify(NormalizeSafe(sum));
            break;
        }
        case BoundKind::Position:
        case BoundKind::Scale: {
            Vector3f sum = Vector3f::kZero;
            forEachState([&](const AnimationState& state, float weight) {
                // The shares add up to about 1, which makes this sum a weighted mean.
                sum += CurveOf<Vector3f>(state.GetCurves()[curveIndex]).Evaluate(state.GetWrappedTime()) * weight;
            });
            if (curve.kind == ToUnderlying(BoundKind::Position))
                TransformOf(curve).SetLocalPositionNoNotify(sum);
            else
                TransformOf(curve).SetLocalScaleNoNotify(sum);
            break;
        }
        default: {
            float sum = 0;
            forEachState([&](const AnimationState& state, float weight) {
                sum += CurveOf<float>(state.GetCurves()[curveIndex]).Evaluate(state.GetWrappedTime()) * weight;
            });
            WriteFloat(curve, materials, sum, changed);
            break;
        }
        }
    }
};

} // namespace

// Hands out influence from the front of the list: each layer takes what the layers before it left.
// States must be sorted by layer, highest first, and both spans must be equally long. With weight
// 0.25 on layer 1 and 1 on layer 0, the first gets 0.25, 0.75 remains, and the second gets that
// 0.75.
void CalculateLayerWeights(std::span<const LayeredWeight> states, std::span<float> shares)
{
    std::ranges::fill(shares, 0.0f);
    float remaining = 1;
    size_t i = 0;
    while (i < states.size()) {
        if (!states[i].takesPart) {
            ++i;
            continue;
        }
        const int32_t layer = states[i].layer;
        float sum = 0;
        size_t end = i;
        // States that take no part are passed over whatever their layer, so they neither split nor
        // end a layer's run.
        for (; end < states.size() && (!states[end].takesPart || states[end].layer == layer); ++end) {
            if (states[end].takesPart)
                sum += states[end].weight;
        }
        // A layer is scaled down only when its weights exceed 1 together. Weights 1 and 3 become
        // 0.25 and 0.75 and leave nothing for lower layers, while a lone 0.5 stays 0.5 and leaves
        // half.
        const float factor = remaining / std::max(sum, 1.0f);
        remaining = std::max(remaining - remaining * sum, 0.0f);
        for (size_t k = i; k < end; ++k) {
            if (states[k].takesPart)
                shares[k] = states[k].weight * factor;
        }
        i = end;
    }
    // Scales the shares to a total of 1, so influence that no layer claimed is spread over those
    // that did: a single state of weight 0.5 still ends with share 1. With next to no total, the
    // shares are 0 instead of a division by zero.
    float total = 0;
    for (const float share : shares)
        total += share;
    for (float& share : shares)
        share = total > kWeightEpsilon ? share / total : 0;
}

// Also runs as the observer when a component with a bound curve is destroyed, since the bound
// curves hold raw pointers into it. The dirty flag makes the next sample bind again.
void Animation::ClearBindings()
{
    // Observers are registered per bound curve, so without curves there are none to remove.
    if (m_BoundCurves.empty())
        return;
    if (NotificationManager* notifications = FindManager<NotificationManager>())
        notifications->RemoveObserver(Notification::OnDestroyedComponent, *this);
    m_BoundCurves.clear();
    m_BoundMaterials.clear();
    m_Dirty |= AnimationDirty::Bindings;
}

// Works in three steps: gathers the keys of the states' clips in one table, binds the table to
// targets below this transform, then points each state's array at its own curves. Keys that
// several clips share thereby meet at one index.
void Animation::RebuildBindings()
{
    CurveBindingTable table;
    for (const auto& state : m_States) {
        if (AnimationClip* clip = state->GetClip())
            ForEachCurveKey(*clip, [&](const CurveBindingKey& key, const void*, int) { table.Insert(key); });
    }

    // Has to be read before the binding replaces the list, as it tells whether old observers are
    // registered.
    const bool hadBindings = !m_BoundCurves.empty();
    if (Transform* root = QueryComponent<Transform>())
        AnimationBinder::BindCurves(table, *root, m_BoundCurves, m_BoundMaterials, m_AnimatedTransforms,
                                    m_AnimatedParts);
    else
        m_BoundCurves.clear();

    if (NotificationManager* notifications = FindManager<NotificationManager>()) {
        if (hadBindings)
            notifications->RemoveObserver(Notification::OnDestroyedComponent, *this);
        for (const BoundCurve& curve : m_BoundCurves) {
            notifications->AddObserver(
                Notification::OnDestroyedComponent,
                [](Object*, Object& receiver) { static_cast<Animation&>(receiver).ClearBindings(); }, *this,
                curve.targetObject);
        }
    }

    for (const auto& own : m_States) {
        AnimationState& state = *own;
        state.FreeCurves();
        // One slot per bound curve. A null slot means to every reader that this state does not
        // drive that target.
        state.AllocateCurves(m_BoundCurves.size());
        AnimationClip* clip = state.GetClip();
        if (!clip)
            continue;
        ForEachCurveKey(*clip, [&](const CurveBindingKey& key, const void* curve, int keyCount) {
            // A curve with fewer than two keys is left out, so the state does not drive that
            // target.
            if (keyCount < 2)
                return;
            const int32_t index = table.Find(key);
            if (index < 0)
                return;
            const BoundCurve& bound = m_BoundCurves[static_cast<size_t>(index)];
            // A state can be limited to part of the hierarchy. The test applies to transforms
            // only; fields and materials are driven regardless.
            if (IsTransformKind(bound.kind) && !state.ShouldMixTransform(TransformOf(bound)))
                return;
            // Points straight into the clip's curve record, so it holds only until the clip's
            // curves change or go; the bindings have to be rebuilt then.
            state.GetCurves()[index] = curve;
        });
    }
    m_Dirty &= ~AnimationDirty::Bindings;
    // The new bound curves have no state masks yet. A count of 0 makes CollectActiveStates see a
    // difference and compute them before any masked mixing.
    m_ActiveStateCount = 0;
}

void Animation::Sample()
{
    bool anyBlended = false;
    for (const auto& state : m_States) {
        // Taken from every state, blended or not. If nothing is sampled now, the flags wait in
        // m_Dirty for a later sample.
        m_Dirty |= state->TakeDirtyFlags();
        anyBlended |= IsBlended(*state);
    }
    if (anyBlended)
        SampleInternal();
}

void Animation::SortStates()
{
    // Stable, and by name within a layer, so that runs repeat. Insertion keeps it in place: the lists are short and
    // mostly sorted already.
    auto before = [](const AnimationState& a, const AnimationState& b) {
        // Higher layers come first, which is the order that CalculateLayerWeights counts on.
        if (a.GetLayer() != b.GetLayer())
            return a.GetLayer() > b.GetLayer();
        return a.GetName() > b.GetName();
    };
    for (size_t i = 1; i < m_States.size(); ++i) {
        for (size_t j = i; j > 0 && before(*m_States[j], *m_States[j - 1]); --j)
            std::swap(m_States[j], m_States[j - 1]);
    }
    m_Dirty &= ~AnimationDirty::Order;
    // Mask bits number the states in list order, so after a reordering bit 0 may mean another
    // state.
    m_ActiveStateCount = 0;
}

// The order matters throughout: bindings and sorting before any mixing, additive states after it
// because they build on the mixed values, and script calls at the very end, after which no member
// may be touched unchecked.
void Animation::SampleInternal()
{
    if (HasAny(m_Dirty, AnimationDirty::Bindings))
        RebuildBindings();
    if (HasAny(m_Dirty, AnimationDirty::Order))
        SortStates();
    if (m_BoundCurves.empty())
        return;

    bool useGeneralMixing = false;
    const bool anyCollected = CollectActiveStates(useGeneralMixing);
    if (useGeneralMixing)
        MixGeneral();
    else if (anyCollected)
        MixMasked();
    AddAdditiveStates();
    NotifyAnimatedTransforms();
    RunAfterLoadCalls();
}

void Animation::RunAfterLoadCalls()
{
    // Copied to a local first, since a call may destroy this animation and its members with it.
    const int32_t self = GetInstanceID();
    RunDeferredAfterLoadCalls(m_ChangedObjects, [&] { return IsStillAlive(self); });
    if (IsStillAlive(self))
        m_ChangedObjects.clear();
}

// Returns whether any state takes part in the mix. With more such states than the fixed array
// holds, it asks for general mixing and leaves the stored states and masks as they were.
bool Animation::CollectActiveStates(bool& useGeneralMixing)
{
    std::array<AnimationState*, kMaxActiveStates> collected{};
    int32_t count = 0;
    for (const auto& state : m_States) {
        if (!TakesPartInMix(*state))
            continue;
        if (count == kMaxActiveStates) {
            useGeneralMixing = true;
            return true;
        }
        collected[static_cast<size_t>(count++)] = state.get();
    }
    // Unused places are null in the new array, so comparing whole arrays is sound. While the same
    // states stay active, the masks from the last sample are reused.
    if (count != m_ActiveStateCount || collected != m_ActiveStates) {
        m_ActiveStates = collected;
        m_ActiveStateCount = count;
        RecomputeStateMasks();
    }
    return count > 0;
}

// Bit i of a curve's mask says that active state i has a curve for it: states 0 and 2 give binary
// 101, or 5. The mask is 32 bits wide, which bounds the number of active states.
void Animation::RecomputeStateMasks()
{
    for (size_t c = 0; c < m_BoundCurves.size(); ++c) {
        uint32_t mask = 0;
        for (int32_t i = 0; i < m_ActiveStateCount; ++i) {
            const AnimationState::CurveSource* curves = m_ActiveStates[static_cast<size_t>(i)]->GetCurves();
            if (curves && curves[c])
                mask |= 1u << i;
        }
        m_BoundCurves[c].stateMask = mask;
    }
}

void Animation::MixMasked()
{
    std::array<LayeredWeight, kMaxActiveStates> layered{};
    std::array<float, kMaxActiveStates> shares{};
    const auto count = static_cast<size_t>(m_ActiveStateCount);
    uint32_t sharesMask = 0;
    bool haveShares = false;
    ChangedObject changed(&m_ChangedObjects);
    for (size_t c = 0; c < m_BoundCurves.size(); ++c) {
        const BoundCurve& curve = m_BoundCurves[c];
        // No active state drives this target, so it keeps its present value.
        if (curve.stateMask == 0)
            continue;
        // Shares depend on the mask alone during one sample, so neighbouring targets with equal
        // masks reuse them. Weights count only among states that drive the target, which is why a
        // state lacking the curve gives up its influence to the others.
        if (!haveShares || curve.stateMask != sharesMask) {
            for (size_t i = 0; i < count; ++i) {
                const AnimationState& state = *m_ActiveStates[i];
                layered[i] = {state.GetLayer(), state.GetWeight(), (curve.stateMask >> i & 1) != 0};
            }
            CalculateLayerWeights(std::span(layered.data(), count), std::span(shares.data(), count));
            sharesMask = curve.stateMask;
            haveShares = true;
        }
        Mixer{curve, c, m_BoundMaterials, changed}.Write([&](auto add) {
            for (size_t i = 0; i < count; ++i) {
                if (curve.stateMask >> i & 1)
                    add(*m_ActiveStates[i], shares[i]);
            }
        });
    }
}

// The way without a limit on the number of states: it walks the whole state list for each target
// and needs no masks.
void Animation::MixGeneral()
{
    const size_t count = m_States.size();
    // Members, so that their storage is reused from sample to sample. They may still hold old
    // entries, which haveShares keeps from being trusted for the first target.
    m_Layered.resize(count);
    m_Shares.resize(count);
    std::vector<LayeredWeight>& layered = m_Layered;
    const std::span<float> shares(m_Shares);
    ChangedObject changed(&m_ChangedObjects);
    bool haveShares = false;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c) {
        bool anyContributes = false;
        // The shares depend only on which states take part, which mostly stays the same from target to target.
        bool sameStates = haveShares;
        for (size_t i = 0; i < count; ++i) {
            const AnimationState& state = *m_States[i];
            const bool takesPart = TakesPartInMix(state) && state.GetCurves() && state.GetCurves()[c];
            // Must come before the next line, which overwrites the previous target's entry.
            sameStates &= layered[i].takesPart == takesPart;
            layered[i] = {state.GetLayer(), state.GetWeight(), takesPart};
        }
        if (!sameStates)
            CalculateLayerWeights(layered, shares);
        haveShares = true;
        for (size_t i = 0; i < count; ++i)
            anyContributes |= layered[i].takesPart && shares[i] > kWeightEpsilon;
        // Writing anyway would set the target to an empty sum, such as a position of zero.
        if (!anyContributes)
            continue;
        Mixer{m_BoundCurves[c], c, m_BoundMaterials, changed}.Write([&](auto add) {
            for (size_t i = 0; i < count; ++i) {
                if (layered[i].takesPart && shares[i] > kWeightEpsilon)
                    add(*m_States[i], shares[i]);
            }
        });
    }
}

// Adds, for each additive state, how far its curve has moved from its first key, on top of what
// the transform holds now. Only transforms take part. A first key of 2, a current value of 5 and
// weight 0.5 add 1.5.
void Animation::AddAdditiveStates()
{
    m_AdditiveStates.clear();
    for (const auto& state : m_States) {
        if (IsAdditive(*state))
            m_AdditiveStates.push_back(state.get());
    }
    if (m_AdditiveStates.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c) {
        const BoundCurve& curve = m_BoundCurves[c];
        if (!IsTransformKind(curve.kind))
            continue;
        Transform& transform = TransformOf(curve);
        const auto kind = static_cast<BoundKind>(curve.kind);
        Quaternionf rotation = transform.GetLocalRotation();
        // For a rotation curve this reads the scale, which is then not used.
        Vector3f value = kind == BoundKind::Position ? transform.GetLocalPosition() : transform.GetLocalScale();
        bool added = false;
        for (const AnimationState* state : m_AdditiveStates) {
            const AnimationState::CurveSource source = state->GetCurves() ? state->GetCurves()[c] : nullptr;
            if (!source)
                continue;
            added = true;
            // Additive weights are not shared out between layers; each is only held to 0 to 1.
            const float weight = Clamp(state->GetWeight(), 0.0f, 1.0f);
            const float time = state->GetWrappedTime();
            if (kind == BoundKind::Rotation) {
                const AnimationCurve<Quaternionf>& rotationCurve = CurveOf<Quaternionf>(source);
                // The conjugate undoes the first key's rotation, which leaves the turn made since
                // then; the weight then picks a point between no turn and all of it.
                const Quaternionf difference = Conjugate(rotationCurve.GetKey(0).value) * rotationCurve.Evaluate(time);
                rotation = rotation * Lerp(Quaternionf::kIdentity, difference, weight);
            } else {
                const AnimationCurve<Vector3f>& vectorCurve = CurveOf<Vector3f>(source);
                value += (vectorCurve.Evaluate(time) - vectorCurve.GetKey(0).value) * weight;
            }
        }
        // Without a contribution there is nothing new to write back.
        if (!added)
            continue;
        if (kind == BoundKind::Rotation)
            transform.SetLocalRotationNoNotify(NormalizeSafe(rotation));
        else if (kind == BoundKind::Position)
            transform.SetLocalPositionNoNotify(value);
        else
            transform.SetLocalScaleNoNotify(value);
    }
}

// Each animated transform is sent the same mask: the parts that the bindings animate anywhere,
// plus a bit for animations that run with physics.
void Animation::NotifyAnimatedTransforms()
{
    const int32_t mask = static_cast<int32_t>(m_AnimatedParts) | (m_AnimatePhysics ? kFromPhysicsAnimation : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(static_cast<TransformChange>(mask));
}

// Applies one clip at full strength at one time, with no weights or layers. Each curve is bound
// anew on every call and nothing is kept. Does nothing without a transform on the game object.
void SampleAnimation(GameObject& gameObject, AnimationClip& clip, float time, int32_t wrapMode)
{
    Transform* root = gameObject.QueryComponent<Transform>();
    if (!root)
        return;
    const float wrapped = WrapTime(time, clip.GetRange(), wrapMode);
    // A single place, refilled for each material curve.
    std::vector<BoundMaterial> materials(1);
    // The calls wait for the end of the walk: a script's call may change the clip or destroy the hierarchy.
    std::vector<int32_t> changedObjects;
    ChangedObject changed(&changedObjects);
    ForEachCurveKey(clip, [&](const CurveBindingKey& key, const void* source, int keyCount) {
        if (keyCount < 2)
            return;
        const std::optional<BoundTarget> target = AnimationBinder::BindCurve(key, *root);
        if (!target)
            return;
        BoundCurve curve{target->target, target->kind, 0, target->targetObject};
        switch (static_cast<BoundKind>(curve.kind)) {
        case BoundKind::Rotation:
            TransformOf(curve).SetLocalRotationNoNotify(NormalizeSafe(CurveOf<Quaternionf>(source).Evaluate(wrapped)));
            break;
        case BoundKind::Position:
            TransformOf(curve).SetLocalPositionNoNotify(CurveOf<Vector3f>(source).Evaluate(wrapped));
            break;
        case BoundKind::Scale:
            TransformOf(curve).SetLocalScaleNoNotify(CurveOf<Vector3f>(source).Evaluate(wrapped));
            break;
        default:
            if (IsMaterialKind(curve.kind)) {
                // Fresh from BindCurve, a material's target holds the slot number itself and not
                // an index into a list, so the entry is put together here from the slot and the
                // renderer.
                materials[0] = {static_cast<int32_t>(reinterpret_cast<intptr_t>(curve.target)),
                                static_cast<Renderer*>(curve.targetObject)};
                curve.target = nullptr;
                WriteMaterial(curve, materials[0], CurveOf<float>(source).Evaluate(wrapped));
                return;
            }
            // The empty list is enough, since material kinds have returned above and WriteFloat
            // reads materials for no other kind.
            WriteFloat(curve, {}, CurveOf<float>(source).Evaluate(wrapped), changed);
            // Flushed after every curve, so an object with three written curves is listed three
            // times and gets three calls.
            changed.Flush();
            return;
        }
        changed.Note(curve.targetObject);
        // Transforms learn of the change through the after-load call here, as there is no
        // NotifyAnimatedTransforms step.
        changed.Flush();
    });
    // The list is a local and no animation owns it, so there is nothing whose end would have to
    // stop the calls.
    RunDeferredAfterLoadCalls(changedObjects, [] { return true; });
}

} // namespace Vorna
