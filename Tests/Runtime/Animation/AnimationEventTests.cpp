#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// One text holds the order of the calls, because the notes are joined with blanks. Count and Pair
// take parameters that an event cannot fill, so their notes must not appear. Read keeps its event
// in lent, so that ReadLent can try it once the call is over. ResetWalk and EndWalk have no body
// here; the fixture binds them by name.
constexpr const char* kScripts = R"(
    public class Hero : MonoBehaviour {
        public static string log = "";
        public static AnimationClip clip;
        static AnimationEvent lent;

        void Note(string text) { log += (log.Length == 0 ? "" : " ") + text; }

        void A() { Note("A"); }
        void B() { Note("B"); }
        void C() { Note("C"); }
        void X() { Note("X"); }
        void Y() { Note("Y"); }
        void Step() { Note("Step"); }
        void Left(float amount) { Note("Left " + amount); }
        void Say(string text) { Note("Say " + text); }
        void Take(VornaEngine.Object target) { Note("Take " + (target == null ? "null" : target.name)); }
        void TakeBehaviour(MonoBehaviour target) { Note("TakeBehaviour " + (target == null ? "null" : "some")); }
        void Count(int count) { Note("Count"); }
        void Pair(float a, float b) { Note("Pair"); }
        IEnumerator Later() { Note("Later"); yield return null; Note("Resumed"); }
        void Throw() { throw new InvalidOperationException("thrown"); }
        void Read(AnimationEvent evt)
        {
            lent = evt;
            // The clip's list moves beneath the event that the call was lent.
            clip.AddEvent(new AnimationEvent { time = 0, functionName = "Other" });
            Note("Read " + evt.functionName + " " + evt.time + " " + evt.stringParameter);
            try { evt.time = 2; } catch (VornaException e) { Note(e.Message); }
        }
        void Reset() { ResetWalk(); Note("Reset"); }
        void End() { EndWalk(); Note("End"); }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void ResetWalk();
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void EndWalk();

        static string TakeLog() { var text = log; log = ""; return text; }
        static void SetClip(AnimationClip value) { clip = value; }
        static string ReadLent()
        {
            try { return lent.functionName; } catch (NullReferenceException e) { return e.Message; }
        }
    })";

/// A state that plays `clip` on the animation `animation`, or stands in for one.
class StateStandIn final : public AnimationEventTarget {
public:
    // The fixture passes the Transform as the animation and some tests pass the script; both sit
    // on the game object whose functions are to be called.
    StateStandIn(AnimationClip& clip, Component& animation) : m_Clip(&clip), m_Animation(&animation) {}

    // Hands out the cursor itself, so a script function can change it in the middle of a walk.
    // Null tells the walk that the state has ended.
    int32_t* FindEventCursor() override { return m_Ended ? nullptr : &cursor; }
    // Asks the clip anew at each call, since adding an event may move the list and make an earlier
    // span stale. Without a clip there are no events.
    std::span<const AnimationEvent> GetEvents() override
    {
        const AnimationClip* clip = m_Clip;
        return clip ? std::span(clip->GetEvents()) : std::span<const AnimationEvent>();
    }
    Component* FindAnimation() override { return m_Animation; }
    AnimationState* FindState() override { return m_Ended ? nullptr : &m_State; }

    void End() { m_Ended = true; }

    // Index of the next event, or kEventCursorSearch when the position still has to be found from
    // the time.
    int32_t cursor = kEventCursorSearch;

private:
    PPtr<AnimationClip> m_Clip;
    PPtr<Component> m_Animation;
    AnimationState m_State;
    bool m_Ended = false;
};

// The internal calls are plain functions without captures, so they reach the state through this
// pointer. It is read at the time of the call, which lets a test point it at a state of its own.
StateStandIn* gWalking = nullptr;

class AnimationEvents : public ScriptFixture {
protected:
    AnimationEvents()
    {
        AddInternalCall("Hero::ResetWalk", +[] { gWalking->cursor = kEventCursorSearch; });
        AddInternalCall("Hero::EndWalk", +[] { gWalking->End(); });
        LoadScripts(kScripts);
        hero =
            static_cast<MonoBehaviour*>(AddComponentChecked(gameObject, ClassID::MonoBehaviour, &MakeScript("Hero")));
        clip.SetName("Walk");
        // The curve runs from 0 to 1, which gives the clip the same range as the start and end
        // that the walks pass.
        const AnimationCurve<float> span = MakeSpan();
        clip.SetCurve("", static_cast<int32_t>(ClassID::Light), 0, "m_Intensity", &span);
        CallStatic("Hero", "SetClip", {ObjectToScriptObject(&clip)});
        gWalking = &state;
    }
    ~AnimationEvents() override { gWalking = nullptr; }

    static AnimationCurve<float> MakeSpan()
    {
        AnimationCurve<float> curve;
        const Keyframe<float> keys[] = {{0, 0, 0, 0}, {1, 1, 0, 0}};
        curve.SetKeys(keys);
        return curve;
    }

    void AddEvents(std::initializer_list<AnimationEvent> events)
    {
        for (const AnimationEvent& event : events)
            clip.AddEvent(event);
    }

    static std::string TakeLog() { return CallForText("Hero", "TakeLog"); }

    GameObject& gameObject = MakeGameObject<Transform>("Hero");
    MonoBehaviour* hero = nullptr;
    AnimationClip& clip = MakeObject<AnimationClip>();
    // Built from clip and gameObject, so it has to be declared after both.
    StateStandIn state{clip, *gameObject.GetComponentAtIndex(0)};
    LogCapture log;
};

// One update of the playback: previousTime and time run on across loop ends, wrappedTime is the
// place within the clip, and fired lists the functions expected in the log.
struct Step {
    int32_t wrapMode;
    double previousTime, time;
    float unwrappedTime, wrappedTime;
    bool forward;
    const char* fired;
};

TEST_F(AnimationEvents, WalkAcrossLoopEndsBackwardsAndAtPingPongTurns)
{
    AddEvents({{.time = 0.25f, .functionName = "A"},
               {.time = 0.5f, .functionName = "B"},
               {.time = 0.75f, .functionName = "C"}});
    // Each step starts where the one before it ended. In the first walk 0.6 to 1.3 passes C at
    // 0.75, wraps at 1 and meets A at 1.25. In the second, going backwards from 0.4 to -0.4 passes
    // A at 0.25, crosses 0 and meets C at -0.25, which is 0.75 within the clip.
    const std::vector<Step> walks[] = {
        {
            {2, 0, 0.1, 0.1f, 0.1f, true, ""},
            {2, 0.1, 0.6, 0.6f, 0.6f, true, "A B"},
            {2, 0.6, 1.3, 1.3f, 0.3f, true, "C A"},
        },
        {
            {2, 1, 0.9, 0.9f, 0.9f, false, ""},
            {2, 0.9, 0.4, 0.4f, 0.4f, false, "C B"},
            {2, 0.4, -0.4, -0.4f, 0.6f, false, "A C"},
        },
        {
            {4, 0.1, 0.3, 0.3f, 0.3f, true, ""},
            {4, 0.3, 1.2, 1.2f, 0.8f, true, "B C"},
            {4, 1.2, 1.6, 1.6f, 0.4f, true, "C B"},
            {4, 1.6, 2.1, 2.1f, 0.1f, true, "A"},
        },
        {
            {1, 0, 0.5, 0.5f, 0.5f, true, "B"},
            {1, 0.5, 2, 2, 1, true, "C"},
        },
    };
    // In the ping-pong walk the step to 1.2 turns at 1 and stops at 0.8, just short of C on the
    // way back; the next one runs from 0.8 to 0.4 and fires C, then B. In the last walk B fires on
    // reaching 0.5 and is not repeated by the step that starts there.
    for (const std::vector<Step>& walk : walks) {
        // Set once for each walk and then carried from step to step, so that an event on the
        // border of two updates fires once.
        state.cursor = kEventCursorSearch;
        for (const Step& step : walk) {
            FireEventsOfUpdate(state, {.wrapMode = step.wrapMode,
                                       .previousTime = step.previousTime,
                                       .time = step.time,
                                       .unwrappedTime = step.unwrappedTime,
                                       .wrappedTime = step.wrappedTime,
                                       .start = 0,
                                       .end = 1,
                                       .forward = step.forward});
            EXPECT_EQ(TakeLog(), step.fired) << step.wrapMode << " to " << step.time;
        }
    }
}

TEST_F(AnimationEvents, TakeAClipWithoutLengthAsOneWithoutTurns)
{
    AnimationClip& still = MakeObject<AnimationClip>();
    AddEvents({});
    for (const char* name : {"X", "Y"})
        still.AddEvent({.time = 1, .functionName = name});
    StateStandIn standIn(still, *hero);
    // Start and end are both 1, so there is no length by which turns could be counted, although
    // mode 4 asks for them. Each event fires once, Y first because the later of two equal times
    // goes in front.
    FireEventsOfUpdate(standIn,
                       {.wrapMode = 4, .previousTime = 0, .time = 0.1, .wrappedTime = 1, .start = 1, .end = 1});
    EXPECT_EQ(TakeLog(), "Y X");
}

TEST_F(AnimationEvents, PassTheArgumentThatTheFunctionTakes)
{
    AddEvents({{.time = 0.1f, .functionName = "Step"},
               {.time = 0.2f, .functionName = "Left", .floatParameter = 2.5f},
               {.time = 0.3f, .functionName = "Say", .data = "hello"},
               {.time = 0.4f, .functionName = "Take", .objectReferenceParameter = &clip},
               {.time = 0.45f, .functionName = "TakeBehaviour", .objectReferenceParameter = &clip},
               {.time = 0.5f, .functionName = "Count"},
               {.time = 0.55f, .functionName = "Pair"},
               {.time = 0.6f, .functionName = "Later"},
               {.time = 0.65f, .functionName = "Throw"},
               {.time = 0.7f, .functionName = "Missing"},
               {.time = 0.75f, .functionName = "Take"}});
    state.cursor = 0;
    FireEvents(state, 1, true);
    // A clip is no MonoBehaviour, so TakeBehaviour gets null, as Take does for an event without an
    // object. Later runs up to its first yield; no frame follows, so "Resumed" is absent.
    EXPECT_EQ(TakeLog(), "Step Left 2.5 Say hello Take Walk TakeBehaviour null Later Take null");
    const std::string unsupported = " of class Hero. The function must have either 0 or 1 parameters and the parameter "
                                    "can only be: string, float, Object and AnimationEvent.\n";
    // Three messages for four functions that leave no note: a missing function is passed over
    // silently. The exception is logged and does not stop the walk, since the last Take still
    // runs.
    EXPECT_THAT(log.Take(), ElementsAre("Failed to call AnimationEvent Count" + unsupported,
                                        "Failed to call AnimationEvent Pair" + unsupported, HasSubstr("thrown")));
}

TEST_F(AnimationEvents, LendACopyThatMayOnlyBeReadDuringTheCall)
{
    AddEvents({{.time = 0.25f, .functionName = "A"},
               {.time = 0.5f, .functionName = "Read", .data = "x"},
               {.time = 0.75f, .functionName = "C"}});
    // Backwards, so that the event added in front is not walked.
    state.cursor = 1;
    FireEvents(state, 0.5f, false);
    // Read adds an event before it notes its own, so the name, time and text must come from a copy
    // that the moving list does not touch.
    EXPECT_EQ(TakeLog(), "Read Read 0.5 x AnimationEvents sent by an Animation Event callback may not modify the "
                         "AnimationEvent data");
    // The script still holds the object, but its link to the event is cut when the call returns,
    // and reading it throws.
    EXPECT_EQ(CallForText("Hero", "ReadLent"), "Animation Event is out of scope");
    // Other at time 0 went to the front and A follows, so Read is now at index 2. Its time is
    // still 0.5 and not the 2 that the script tried to set.
    EXPECT_EQ(clip.GetEvents()[2].time, 0.5f);
}

TEST_F(AnimationEvents, StopWhenAFunctionResetsOrEndsTheState)
{
    for (const char* stopper : {"Reset", "End"}) {
        AnimationClip& other = MakeObject<AnimationClip>();
        // Events of equal time go in front of each other, so this order of adding makes the walk
        // run A, then the stopper, then C. C is the one that must not be reached.
        for (const char* name : {"C", stopper, "A"})
            other.AddEvent({.time = 0.5f, .functionName = name});
        StateStandIn standIn(other, *hero);
        // Reset and End have to act on the walk in progress, not on the fixture's own state.
        gWalking = &standIn;
        FireEvents(standIn, 0.5f, true);
        EXPECT_EQ(TakeLog(), std::string("A ") + stopper);
    }
}

TEST_F(AnimationEvents, FireNothingOnAnInactiveGameObjectButMoveOn)
{
    AddEvents({{.time = 0.25f, .functionName = "A"}, {.time = 0.5f, .functionName = "B"}});
    gameObject.Deactivate();
    state.cursor = 0;
    FireEvents(state, 0.6f, true);
    EXPECT_EQ(TakeLog(), "");
    // The cursor has passed both events, so they are not made up for once the object is active
    // again.
    EXPECT_EQ(state.cursor, 2);
}

} // namespace
} // namespace Vorna
