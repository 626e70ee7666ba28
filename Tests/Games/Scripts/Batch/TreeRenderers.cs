using System;
using VornaEngine;

public class TreeRenderers : GameTest {
    public void RaiseForAMissingTerrainOrCameraAndOnceCleanedUp()
    {
        Assert.Throws<NullReferenceException>(() => new TreeRenderer(null, Vector3.zero));

        // Without tree prototypes the renderer stays empty and ignores what it is asked.
        var renderer = new TreeRenderer(new TerrainData(), Vector3.zero);
        var camera = new GameObject("Camera").AddComponent<Camera>();
        renderer.ReloadTrees();
        renderer.InjectTree(new TreeInstance { widthScale = 1, heightScale = 1 });
        renderer.RemoveTrees(new Vector2(0.5f, 0.5f), 1, -1);
        renderer.InvalidateImposters();
        renderer.Render(camera, new Light[0], 40, 1000, 10, 50, false, 0);
        renderer.RenderShadowCasters(camera, 100, 10, 0);

        Assert.Throws<NullReferenceException>(() => renderer.Render(null, new Light[0], 40, 1000, 10, 50, false, 0));
        Assert.Throws<NullReferenceException>(() => renderer.RenderShadowCasters(null, 100, 10, 0));

        renderer.Cleanup();
        Assert.Throws<NullReferenceException>(() => renderer.ReloadTrees());
        Assert.Throws<NullReferenceException>(() => renderer.InjectTree(new TreeInstance()));
        Assert.Throws<NullReferenceException>(() => renderer.Render(camera, new Light[0], 40, 1000, 10, 50, false, 0));
        Assert.Throws<NullReferenceException>(() => renderer.Cleanup());
    }
}
