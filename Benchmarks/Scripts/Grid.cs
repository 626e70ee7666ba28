using VornaEngine;

/// Turns each cube of the grid, its children, every frame, and times the frames.
public class Grid : MonoBehaviour {
    readonly FrameTimer m_Timer = new FrameTimer();
    Transform[] m_Cubes;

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
        m_Timer.Tick();
    }
}
