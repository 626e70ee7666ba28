using System;
using System.Diagnostics;
using VornaEngine;

/// Loads the level of the grid again and again, each time timing from the call until the level's objects are active,
/// then writes the median of those times and quits.
public class Loader : MonoBehaviour {
    const int kGridLevel = 1;
    const int kLoads = 9;
    const int kCubes = 100 * 100;

    readonly Stopwatch m_Clock = new Stopwatch();
    readonly double[] m_LoadTimes = new double[kLoads];
    int m_Loaded;

    void Awake() => DontDestroyOnLoad(gameObject);

    void Start() => Load();

    void Load()
    {
        m_Clock.Restart();
        Application.LoadLevel(kGridLevel);
    }

    void OnLevelWasLoaded(int level)
    {
        m_LoadTimes[m_Loaded] = m_Clock.Elapsed.TotalMilliseconds;
        // A level that came without its cubes, or with them inactive, would be timed for nothing.
        GameObject grid = GameObject.Find("Grid");
        if (!grid || grid.transform.childCount != kCubes || !grid.transform.GetChild(kCubes - 1).gameObject.active) {
            Console.WriteLine("The grid is not there.");
            Application.Quit();
            return;
        }
        if (++m_Loaded < kLoads) {
            Load();
            return;
        }
        Figures.ReportMedian("ms/load: ", m_LoadTimes);
    }
}
