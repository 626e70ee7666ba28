using System;
using System.Diagnostics;
using VornaEngine;

/// Turns each cube of the grid, its children, every frame. Once the frames have settled it times some of them, writes
/// their median and quits.
public class Grid : MonoBehaviour {
    const int kSettlingFrames = 30;
    const int kTimedFrames = 120;

    readonly Stopwatch m_Clock = new Stopwatch();
    readonly double[] m_FrameTimes = new double[kTimedFrames];
    Transform[] m_Cubes;
    int m_Frame;

    void Start()
    {
        m_Cubes = new Transform[transform.childCount];
        for (int i = 0; i < m_Cubes.Length; ++i)
            m_Cubes[i] = transform.GetChild(i);
    }

    void Update()
    {
        foreach (Transform cube in m_Cubes)
            cube.Rotate(0, 1, 0);

        // Each figure is the time from one Update to the next: the whole of a frame.
        int timed = m_Frame - kSettlingFrames;
        if (timed >= 0)
            m_FrameTimes[timed] = m_Clock.Elapsed.TotalMilliseconds;
        m_Clock.Restart();
        if (++m_Frame < kSettlingFrames + kTimedFrames)
            return;
        Array.Sort(m_FrameTimes);
        double median = (m_FrameTimes[kTimedFrames / 2 - 1] + m_FrameTimes[kTimedFrames / 2]) / 2;
        Console.WriteLine("ms/frame: " + median.ToString("R"));
        Application.Quit();
    }
}
