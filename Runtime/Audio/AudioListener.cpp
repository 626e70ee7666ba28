/*
 * Measures how the listener moves and hands its position, velocity and orientation to the audio
 * manager. Joining the manager records a starting position, and each applied update measures from
 * the last one applied. Both update entries settle an undecided mode first, then only the one that
 * matches it applies, so movement is measured in one kind of step. `AudioSource` uses the same
 * mode decision.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/Transfer.h"

namespace Vorna {
namespace {

constexpr float kMinDirectionLength = 0.00001f;

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // A length of 0.00001 or less gives zero instead of a division by almost nothing.
    return length > kMinDirectionLength ? v / length : Vector3f::kZero;
}

Vector3f GetWorldPosition(const Component& component)
{
    const Transform* transform = component.QueryComponent<Transform>();
    return transform ? transform->GetPosition() : Vector3f::kZero;
}

} // namespace

AudioListener::VelocityUpdateMode DecideVelocityUpdateMode(const Component& component)
{
    // The walk starts at the component's own Transform and climbs until a body is found or the
    // parents run out; without a Transform the mode is dynamic.
    for (const Transform* transform = component.QueryComponent<Transform>(); transform;
         transform = transform->GetParent())
        if (transform->QueryComponent<Rigidbody>())
            return AudioListener::VelocityUpdateMode::Fixed;
    return AudioListener::VelocityUpdateMode::Dynamic;
}

template <class Visitor> void AudioListener::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
}

VORNA_REGISTER_CLASS(AudioListener);

AudioListener::~AudioListener()
{
    m_Node.remove_from_list();
}

void AudioListener::AddToManager()
{
    // Starting from here keeps the first velocity from counting a jump from the origin.
    m_LastPosition = GetWorldPosition(*this);
    if (AudioManager* manager = GetAudioManager())
        manager->AddListener(*this);
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveListener(*this);
    m_Node.remove_from_list();
}

void AudioListener::Update()
{
    if (m_VelocityUpdateMode == VelocityUpdateMode::Undecided)
        m_VelocityUpdateMode = DecideVelocityUpdateMode(*this);
    if (m_VelocityUpdateMode == VelocityUpdateMode::Dynamic)
        ApplyAttributes();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == VelocityUpdateMode::Undecided)
        m_VelocityUpdateMode = DecideVelocityUpdateMode(*this);
    if (m_VelocityUpdateMode == VelocityUpdateMode::Fixed)
        ApplyAttributes();
}

void AudioListener::ApplyAttributes()
{
    const Transform* transform = QueryComponent<Transform>();
    AudioManager* manager = GetAudioManager();
    if (!transform || !manager)
        return;
    const Vector3f position = transform->GetPosition();
    // Moving 0.5 units in a step of 0.02 s gives 0.5 * 50 = 25 units per second.
    const Vector3f velocity = (position - m_LastPosition) * GetTimeManager().GetInvDeltaTime();
    const Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0, 0, 1)));
    const Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0, 1, 0)));
    manager->SetListenerAttributes(position, velocity, up, forward);
    m_LastPosition = position;
}

} // namespace Vorna
