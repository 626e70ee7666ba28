using VornaEngine;

/// An OnGUI of 30 controls with short texts: labels, buttons and toggles, one label changing every frame.
public class Panel : MonoBehaviour {
    public int column;
    readonly bool[] m_Toggles = new bool[10];

    void OnGUI()
    {
        float x = 10 + column * 62;
        for (int i = 0; i < 10; ++i) {
            float y = 10 + i * 44;
            GUI.Label(new Rect(x, y, 60, 14), i == 0 ? "F " + Time.frameCount : "Label " + i);
            GUI.Button(new Rect(x, y + 14, 60, 16), "Go " + i);
            m_Toggles[i] = GUI.Toggle(new Rect(x, y + 30, 60, 14), m_Toggles[i], "On");
        }
    }
}

/// Ten panels, and the frames timed.
public class Panels : MonoBehaviour {
    const int kPanelCount = 10;

    readonly FrameTimer m_Timer = new FrameTimer();

    void Start()
    {
        for (int i = 0; i < kPanelCount; ++i)
            new GameObject("Panel").AddComponent<Panel>().column = i;
    }

    void Update() => m_Timer.Tick();
}
