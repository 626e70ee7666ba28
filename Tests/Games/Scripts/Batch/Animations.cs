using System;
using System.Collections;
using VornaEngine;

/// A script field that a clip drives.
public class Glow : MonoBehaviour {
    public float brightness;
    public bool lit;
    public int steps;
    public string misbehaviour = "";

    void Step(float length)
    {
        steps += length > 0 ? 1 : 0;
        Animation animation = GetComponent<Animation>();
        if (misbehaviour == "destroy")
            DestroyImmediate(animation);
        else if (misbehaviour == "remove")
            animation.RemoveClip("walk");
        else if (misbehaviour.StartsWith("remove clips ")) {
            foreach (string name in misbehaviour.Substring("remove clips ".Length).Split(' '))
                animation.RemoveClip(name);
        }
        else if (misbehaviour == "sample") {
            animation.AddClip(animation["walk"].clip, "more");
            animation["more"].layer = 3;
            animation.Play("more");
            animation.Sample();
        }
    }
}

public class Animations : GameTest {
    static AnimationCurve Line(float t0, float v0, float t1, float v1)
    {
        float slope = (v1 - v0) / (t1 - t0);
        return new AnimationCurve(new Keyframe(t0, v0, slope, slope), new Keyframe(t1, v1, slope, slope));
    }

    /// Moves x from 0 to `distance` in `length` seconds.
    static AnimationClip Slide(float length, float distance, WrapMode mode)
    {
        var clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", Line(0, 0, length, distance));
        clip.wrapMode = mode;
        return clip;
    }

    /// The clips come each after its name.
    static Animation MakeAnimated(string name, params object[] namesAndClips)
    {
        Animation animation = new GameObject(name).AddComponent<Animation>();
        for (int i = 0; i + 1 < namesAndClips.Length; i += 2)
            animation.AddClip((AnimationClip)namesAndClips[i + 1], (string)namesAndClips[i]);
        return animation;
    }

    public void SamplesAClipBuiltByScriptAtTheTimeThatIsSet()
    {
        var clip = new AnimationClip();
        clip.SetCurve("Arm", typeof(Transform), "m_LocalPosition.y", Line(0, 0, 2, 4));
        clip.SetCurve("", typeof(Glow), "brightness", Line(0, 0, 2, 1));
        clip.SetCurve("", typeof(Glow), "lit", Line(0, 0, 2, 1));
        clip.SetCurve("", typeof(Light), "m_Intensity", Line(0, 0, 2, 2));
        Animation animation = MakeAnimated("Sampled", "reach", clip);
        var arm = new GameObject("Arm");
        arm.transform.parent = animation.transform;
        Glow glow = animation.gameObject.AddComponent<Glow>();
        Light light = animation.gameObject.AddComponent<Light>();

        AnimationState state = animation["reach"];
        state.enabled = true;
        state.weight = 1;
        state.time = 1;
        animation.Sample();
        Assert.Near(2, arm.transform.localPosition.y);
        Assert.Near(0.5f, glow.brightness);
        Assert.That(glow.lit);
        Assert.Near(1, light.intensity);
        Assert.Equal(2f, state.length);
        state.normalizedTime = 0.25f;
        Assert.Near(0.5f, state.time);
        Assert.That(animation["reach"] == state, "A state keeps its wrapper");
        Destroy(animation.gameObject);
    }

    public IEnumerator PlaysCrossFadesAndStopsOverFrames()
    {
        Animation animation = MakeAnimated("Played", "walk", Slide(1, 1, WrapMode.Loop),
                                           "run", Slide(1, 10, WrapMode.Loop));
        Assert.Equal(2, animation.GetClipCount());
        Assert.That(animation.Play("walk"));
        yield return null;
        yield return null;
        Assert.That(animation.IsPlaying("walk"));
        Assert.That(animation.transform.localPosition.x > 0, "Walking moves");

        animation.CrossFade("run", 0.2f);
        Assert.That(animation.IsPlaying("walk") && animation.IsPlaying("run"), "Both play while fading");
        yield return new WaitForSeconds(0.5f);
        Assert.That(!animation.IsPlaying("walk"), "The fade stops the walk");
        Assert.Near(1, animation["run"].weight);

        animation.Stop();
        Assert.That(!animation.isPlaying);
        ExpectLog("The animation state swim could not be played because it couldn't be found!");
        Assert.That(!animation.Play("swim"));
        Destroy(animation.gameObject);
    }

    public IEnumerator QueuedClonesStartInTurnAndDie()
    {
        Animation animation = MakeAnimated("Queued", "wave", Slide(0.1f, 1, WrapMode.Once));
        animation.Play("wave");
        AnimationState first = animation.PlayQueued("wave");
        AnimationState second = animation.PlayQueued("wave");
        Assert.Equal("wave - Queued Clone", first.name);
        Assert.That(!first.enabled && !second.enabled);
        Assert.Equal(3, animation.GetStateCount());

        float waited = 0;
        while (animation.isPlaying && waited < 2) {
            yield return null;
            waited += Time.deltaTime;
        }
        Assert.That(!animation.isPlaying, "The queue ran out");
        Assert.Equal(1, animation.GetStateCount());
        Assert.Throws<NullReferenceException>(() => first.enabled = true);
        Destroy(animation.gameObject);
    }

    /// A clone dies in the update in which it stops, so only a clip played itself keeps its end pose, however long the
    /// last frame took.
    public IEnumerator AnEndedClipKeepsItsEndPose()
    {
        Animation animation = MakeAnimated("Ended", "wave", Slide(0.1f, 1, WrapMode.Once));
        animation.Play("wave");
        float waited = 0;
        while (animation.isPlaying && waited < 2) {
            yield return null;
            waited += Time.deltaTime;
        }
        Assert.That(!animation.isPlaying, "The clip ended");
        Assert.Near(1, animation.transform.localPosition.x);
        Destroy(animation.gameObject);
    }

    public void StatesOutOfRangeAreRefused()
    {
        Animation animation = MakeAnimated("Indexed", "a", Slide(1, 1, WrapMode.Loop), "b", Slide(1, 1, WrapMode.Loop));
        int count = 0;
        foreach (AnimationState state in animation)
            count += state.length > 0 ? 1 : 0;
        Assert.Equal(2, count);
        Assert.Throws<VornaException>(() => animation.GetStateAtIndex(2), "Animation State out of bounds!");
        Assert.Throws<VornaException>(() => animation.GetStateAtIndex(-1), "Animation State out of bounds!");
        AnimationState removed = animation["a"];
        animation.RemoveClip("a");
        Assert.Throws<NullReferenceException>(() => removed.time = 1);
        Destroy(animation.gameObject);
    }

    public IEnumerator CulledAnimationsStandStillUntilSeen()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        Animation animation = cube.AddComponent<Animation>();
        animation.AddClip(Slide(10, 10, WrapMode.Loop), "drift");
        animation.animateOnlyIfVisible = true;
        animation.Play("drift");
        yield return null;
        yield return null;
        Assert.Equal(0f, animation["drift"].time);
        animation.animateOnlyIfVisible = false;
        yield return null;
        Assert.That(animation["drift"].time > 0, "It moves once culling is off");
        Destroy(cube);
    }

    public IEnumerator ACulledAnimationCatchesUpWhenACameraSeesIt()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(0, 0, 5);
        Animation animation = cube.AddComponent<Animation>();
        animation.AddClip(Slide(100, 100, WrapMode.Loop), "drift");
        animation.animateOnlyIfVisible = true;
        animation.Play("drift");
        yield return null;
        yield return null;
        Assert.Equal(0f, animation["drift"].time);

        Camera camera = new GameObject("Eye").AddComponent<Camera>();
        yield return null;
        yield return null;
        Assert.That(animation["drift"].time > 0, "It moves once it is seen");
        Destroy(camera.gameObject);
        Destroy(cube);
    }

    public IEnumerator AnimatePhysicsAdvancesInFixedSteps()
    {
        Animation animation = MakeAnimated("Physical", "drift", Slide(10, 10, WrapMode.Loop));
        animation.animatePhysics = true;
        Assert.That(animation.animatePhysics);
        animation.Play("drift");
        yield return new WaitForFixedUpdate();
        float atStep = animation["drift"].time;
        yield return new WaitForFixedUpdate();
        Assert.Near(Time.fixedDeltaTime, animation["drift"].time - atStep, 0.0001f);
        Destroy(animation.gameObject);
    }

    public void MaterialsGetOneInstanceForEachRenderer()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        Material shared = cube.renderer.sharedMaterial;
        var clip = new AnimationClip();
        clip.SetCurve("", typeof(Material), "_Color.a", Line(0, 0, 1, 1));
        clip.SetCurve("", typeof(Material), "[5]._Color.a", Line(0, 0, 1, 1));
        Animation animation = cube.AddComponent<Animation>();
        animation.AddClip(clip, "fade");
        AnimationState state = animation["fade"];
        state.enabled = true;
        state.weight = 1;
        state.time = 0.25f;
        animation.Sample();
        Material own = cube.renderer.sharedMaterial;
        Assert.That(own != shared, "The renderer has its own material");
        Assert.Near(0.25f, own.GetColor("_Color").a);
        state.time = 0.75f;
        animation.Sample();
        Assert.That(cube.renderer.sharedMaterial == own, "The instance is made once");
        Assert.Near(0.75f, own.GetColor("_Color").a);
        Destroy(cube);
    }

    public IEnumerator EventsFireEachLoop()
    {
        AnimationClip clip = Slide(0.2f, 1, WrapMode.Loop);
        var step = new AnimationEvent();
        step.time = 0.1f;
        step.functionName = "Step";
        step.floatParameter = 0.5f;
        clip.AddEvent(step);
        Animation animation = MakeAnimated("Walker", "walk", clip);
        Glow glow = animation.gameObject.AddComponent<Glow>();
        animation.Play("walk");
        float waited = 0;
        while (waited < 1) {
            yield return null;
            waited += Time.deltaTime;
        }
        // A slow frame may pass more than one loop, which counts as one.
        int loops = Mathf.FloorToInt(animation["walk"].time / 0.2f);
        Assert.That(glow.steps <= loops + 1, "At most one step a loop, not " + glow.steps);
        Assert.That(glow.steps >= 3, "Steps were heard");
        Destroy(animation.gameObject);
    }

    public IEnumerator EventsMayDestroyTheirAnimationOrItsStates()
    {
        foreach (string misbehaviour in new[] { "destroy", "remove", "sample" }) {
            AnimationClip clip = Slide(0.2f, 1, WrapMode.Loop);
            var step = new AnimationEvent();
            step.time = 0.1f;
            step.functionName = "Step";
            step.floatParameter = 1;
            clip.AddEvent(step);
            Animation animation = MakeAnimated("Misbehaving", "walk", clip);
            GameObject holder = animation.gameObject;
            Glow glow = holder.AddComponent<Glow>();
            glow.misbehaviour = misbehaviour;
            animation.Play("walk");
            float waited = 0;
            while (waited < 0.5f) {
                yield return null;
                waited += Time.deltaTime;
            }
            Assert.That(glow.steps >= 1, misbehaviour + ": the event was heard");
            Destroy(holder);
        }
    }

    // States go by descending name, "e" to "a"; the event of "c" removes it with others before and after it. Every
    // state that is left has been updated as often as the others.
    public IEnumerator StatesThatAnEventDestroysAroundItLeaveTheRestUpdated()
    {
        foreach (string removed in new[] { "d c", "c b", "d c b" }) {
            AnimationClip stepping = Slide(0.2f, 1, WrapMode.Loop);
            var step = new AnimationEvent();
            step.time = 0.1f;
            step.functionName = "Step";
            stepping.AddEvent(step);
            Animation animation = MakeAnimated("Meddler", "a", Slide(0.2f, 1, WrapMode.Loop), "b",
                                               Slide(0.2f, 1, WrapMode.Loop), "c", stepping, "d",
                                               Slide(0.2f, 1, WrapMode.Loop), "e", Slide(0.2f, 1, WrapMode.Loop));
            animation.gameObject.AddComponent<Glow>().misbehaviour = "remove clips " + removed;
            foreach (string name in new[] { "a", "b", "c", "d", "e" })
                animation.Blend(name, 0.2f, 0);
            while (animation.GetClipCount() == 5)
                yield return null;
            Assert.Equal(5 - removed.Split(' ').Length, animation.GetStateCount());
            for (int i = 1; i < animation.GetStateCount(); ++i)
                Assert.Equal(animation.GetStateAtIndex(0).time, animation.GetStateAtIndex(i).time);
            Destroy(animation.gameObject);
        }
    }

    public void SampleAnimationWritesOneClipClamped()
    {
        var target = new GameObject("Target");
        target.SampleAnimation(Slide(2, 4, WrapMode.Loop), 10);
        Assert.Near(4, target.transform.localPosition.x);
        Destroy(target);
    }
}
