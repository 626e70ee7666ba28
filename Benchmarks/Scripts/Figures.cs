using System;
using System.Diagnostics;
using VornaEngine;

/// What a workload's game reports: the median of its times, written after the label where the benchmark reads it, and
/// then the end of the game.
public static class Figures {
    public static void ReportMedian(string label, double[] times)
    {
        Array.Sort(times);
        int middle = times.Length / 2;
        double median = times.Length % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
        Console.WriteLine(label + median.ToString("R"));
        Application.Quit();
    }
}

/// Times whole frames, each from one Update to the next, once the first frames have settled. Tick it in every Update;
/// after the last timed frame it reports their median.
public class FrameTimer {
    const int kSettlingFrames = 30;
    const int kTimedFrames = 120;

    readonly Stopwatch m_Clock = new Stopwatch();
    readonly double[] m_FrameTimes = new double[kTimedFrames];
    int m_Frame;

    public void Tick()
    {
        if (m_Frame == kSettlingFrames + kTimedFrames)
            return;
        int timed = m_Frame - kSettlingFrames;
        if (timed >= 0)
            m_FrameTimes[timed] = m_Clock.Elapsed.TotalMilliseconds;
        m_Clock.Restart();
        if (++m_Frame == kSettlingFrames + kTimedFrames)
            Figures.ReportMedian("ms/frame: ", m_FrameTimes);
    }
}
