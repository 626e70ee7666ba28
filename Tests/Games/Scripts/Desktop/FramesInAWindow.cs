using System.Collections;
using VornaEngine;

public class FramesInAWindow : GameTest {
    int m_Updates;

    void Update() => ++m_Updates;

    public IEnumerator EachFrameUpdatesOnceAndEnds()
    {
        yield return new WaitForEndOfFrame();
        int before = m_Updates;
        for (int frame = 0; frame < 3; ++frame) {
            yield return null;
            yield return new WaitForEndOfFrame();
        }
        Assert.Equal(before + 3, m_Updates);
    }
}
