using System;
using System.Collections;
using System.Diagnostics;
using VornaEngine;

/// Hears the start and the end of its box's touches.
public class Listener : MonoBehaviour {
    public static int heard;

    void OnCollisionEnter(Collision collision) => ++heard;
    void OnCollisionExit(Collision collision) => ++heard;
    void OnTriggerEnter(Collider other) => ++heard;
    void OnTriggerExit(Collider other) => ++heard;
}

/// A stack of 1,000 boxes among 2,000 static primitives and 100 trigger spheres. Times the physics step alone: from the
/// last script's FixedUpdate to the calls that follow the step.
public class Stack : MonoBehaviour {
    const int kSide = 10;
    const int kTimedSteps = 120;
    const int kMostStepsToSleep = 3000;

    /// Whether the timing waits until every box sleeps.
    protected virtual bool TimesTheSleepingStack => false;

    readonly Stopwatch m_Clock = new Stopwatch();
    readonly double[] m_Times = new double[kTimedSteps];
    bool m_Timing;

    static GameObject Make(PrimitiveType type, Vector3 position, float size)
    {
        GameObject made = GameObject.CreatePrimitive(type);
        Destroy(made.renderer);
        made.transform.position = position;
        made.transform.localScale = Vector3.one * size;
        return made;
    }

    IEnumerator Start()
    {
        // One step a frame, and enough iterations for a stack ten boxes high to come to rest.
        Time.captureFramerate = 50;
        Physics.solverIterationCount = 20;
        Make(PrimitiveType.Cube, new Vector3(0, -0.5f, 0), 1).transform.localScale = new Vector3(30, 1, 30);
        PrimitiveType[] kinds = { PrimitiveType.Cube, PrimitiveType.Sphere, PrimitiveType.Capsule };
        for (int i = 0; i < 2000; ++i) {
            float x = (i % 50 - 25) * 4, z = (i / 50 - 20) * 4;
            if (Mathf.Abs(x) < 20 && Mathf.Abs(z) < 20)
                z += 200;
            Make(kinds[i % 3], new Vector3(x, 0.5f, z), 1);
        }
        for (int i = 0; i < 100; ++i) {
            GameObject trigger = Make(PrimitiveType.Sphere, new Vector3((i % 10 - 4.5f) * 1.3f, 2 + i / 10, 4), 1.5f);
            trigger.collider.isTrigger = true;
            trigger.AddComponent<Listener>();
        }
        var boxes = new Rigidbody[kSide * kSide * kSide];
        for (int i = 0; i < boxes.Length; ++i) {
            var place = new Vector3(i % kSide - 4.5f, 0.5f + i / (kSide * kSide), (i / kSide) % kSide - 4.5f);
            GameObject box = Make(PrimitiveType.Cube, place * 1.02f, 1);
            box.AddComponent<Listener>();
            boxes[i] = box.AddComponent<Rigidbody>();
        }
        if (TimesTheSleepingStack) {
            int steps = 0;
            while (Array.Exists(boxes, box => !box.IsSleeping())) {
                if (++steps > kMostStepsToSleep) {
                    Console.WriteLine("The stack does not sleep.");
                    Application.Quit();
                    yield break;
                }
                yield return new WaitForFixedUpdate();
            }
        }
        m_Timing = true;
        for (int step = 0; step < kTimedSteps; ++step) {
            yield return new WaitForFixedUpdate();
            m_Times[step] = m_Clock.Elapsed.TotalMilliseconds;
        }
        Figures.ReportMedian("ms/step: ", m_Times);
    }

    void FixedUpdate()
    {
        if (m_Timing)
            m_Clock.Restart();
    }
}

/// The same stack, timed once every box sleeps.
public class StackAsleep : Stack {
    protected override bool TimesTheSleepingStack => true;
}
