using System.Collections;
using System.Collections.Generic;
using VornaEngine;

public class Painter : MonoBehaviour {
    public static readonly List<string> Calls = new List<string>();

    void OnPreCull() => Calls.Add("OnPreCull");
    void OnPreCullObject() => Calls.Add("OnPreCullObject");
    void OnPreRender() => Calls.Add("OnPreRender");
    void OnRenderObject(object queue) => Calls.Add("boxed " + queue);
    void OnPostRender() => Calls.Add("OnPostRender");
}

public class OnceOnlyPainter : MonoBehaviour {
    [RenderBeforeQueues(4000, 1000, 3000)]
    void OnRenderObject(int queue)
    {
        Painter.Calls.Add("queue " + queue);
        if (queue == 3000)
            DestroyImmediate(this);
    }
}

public class RenderCallbacks : GameTest {
    public IEnumerator ComeAtTheirQueuesWhileTheScriptIsEnabled()
    {
        var painter = new GameObject().AddComponent<Camera>().gameObject.AddComponent<Painter>();
        gameObject.AddComponent<OnceOnlyPainter>();
        yield return new WaitForEndOfFrame();
        Assert.Equal("OnPreCullObject, OnPreCull, OnPreRender, queue 1000, boxed 2501, queue 3000, OnPostRender",
                     string.Join(", ", Painter.Calls));

        Painter.Calls.Clear();
        painter.enabled = false;
        yield return new WaitForEndOfFrame();
        Assert.Equal("OnPreCull, OnPreRender, OnPostRender", string.Join(", ", Painter.Calls));
    }
}
