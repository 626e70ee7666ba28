using System.Diagnostics;
using VornaEngine;

/// Turns its own transform every frame.
public class Spinner : MonoBehaviour {
    void Update() => transform.Rotate(0, 1, 0);
}

/// Makes the crowd of spinners, lets it settle, then times frames and quits.
public class Spinners : MonoBehaviour {
    const int kSpinnerCount = 10000;
    const int kSettlingFrames = 30;
    const int kTimedFrames = 300;

    readonly Stopwatch m_Clock = new Stopwatch();
    int m_Frame;

    void Start()
    {
        for (int i = 0; i < kSpinnerCount; ++i)
            new GameObject("Spinner").AddComponent<Spinner>();
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == kSettlingFrames)
            m_Clock.Start();
        if (m_Frame < kSettlingFrames + kTimedFrames)
            return;
        System.Console.WriteLine("ms/frame: " + (m_Clock.Elapsed.TotalMilliseconds / kTimedFrames).ToString("R"));
        Application.Quit();
    }
}
