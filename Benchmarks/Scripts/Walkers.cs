using System.Diagnostics;
using VornaEngine;

/// 100 characters walking in circles among 2,000 static primitives on a floor. Times the frame's 100 moves.
public class Walkers : MonoBehaviour {
    const int kWalkers = 100;
    const int kWarmFrames = 10;
    const int kTimedFrames = 120;

    readonly Stopwatch m_Clock = new Stopwatch();
    readonly double[] m_Times = new double[kTimedFrames];
    CharacterController[] m_Walkers;
    int m_Frame;

    static GameObject Make(PrimitiveType type, Vector3 position)
    {
        GameObject made = GameObject.CreatePrimitive(type);
        Destroy(made.renderer);
        made.transform.position = position;
        return made;
    }

    void Start()
    {
        Time.captureFramerate = 50;
        Make(PrimitiveType.Cube, new Vector3(0, -0.5f, 0)).transform.localScale = new Vector3(220, 1, 180);
        PrimitiveType[] kinds = { PrimitiveType.Cube, PrimitiveType.Sphere, PrimitiveType.Capsule };
        for (int i = 0; i < 2000; ++i)
            Make(kinds[i % 3], new Vector3((i % 50 - 25) * 4, 0.5f, (i / 50 - 20) * 4));
        m_Walkers = new CharacterController[kWalkers];
        for (int i = 0; i < kWalkers; ++i) {
            var walker = new GameObject("Walker");
            // Between the primitives, so that each walk meets some of them.
            walker.transform.position = new Vector3((i % 10 - 5) * 8 + 1, 0, (i / 10 - 5) * 8 + 1);
            m_Walkers[i] = walker.AddComponent<CharacterController>();
            m_Walkers[i].center = new Vector3(0, 1.08f, 0);
        }
    }

    void Update()
    {
        float angle = Time.time * 2;
        m_Clock.Restart();
        for (int i = 0; i < kWalkers; ++i) {
            float turn = angle + i;
            var step = new Vector3(Mathf.Cos(turn), 0, Mathf.Sin(turn)) * (3 * Time.deltaTime);
            m_Walkers[i].Move(step + Vector3.down * (9.81f * Time.deltaTime * Time.deltaTime));
        }
        m_Clock.Stop();
        if (m_Frame >= kWarmFrames && m_Frame < kWarmFrames + kTimedFrames)
            m_Times[m_Frame - kWarmFrames] = m_Clock.Elapsed.TotalMilliseconds;
        if (++m_Frame == kWarmFrames + kTimedFrames)
            Figures.ReportMedian("ms/frame: ", m_Times);
    }
}
