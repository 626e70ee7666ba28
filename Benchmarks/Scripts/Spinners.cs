using VornaEngine;

/// Turns its own transform every frame.
public class Spinner : MonoBehaviour {
    void Update() => transform.Rotate(0, 1, 0);
}

/// Makes the crowd of spinners and times the frames.
public class Spinners : MonoBehaviour {
    const int kSpinnerCount = 10000;

    readonly FrameTimer m_Timer = new FrameTimer();

    void Start()
    {
        for (int i = 0; i < kSpinnerCount; ++i)
            new GameObject("Spinner").AddComponent<Spinner>();
    }

    void Update() => m_Timer.Tick();
}

/// The same crowd, with the profiler recording every frame into a log file.
public class ProfiledSpinners : MonoBehaviour {
    const int kSpinnerCount = 10000;

    readonly FrameTimer m_Timer = new FrameTimer();

    void Start()
    {
        for (int i = 0; i < kSpinnerCount; ++i)
            new GameObject("Spinner").AddComponent<Spinner>();
        Profiler.logFile = Application.dataPath + "/profile.log";
        Profiler.enabled = true;
    }

    void Update() => m_Timer.Tick();
}
