using System;
using System.Linq;
using VornaEngine;

public class Cameras : GameTest {
    static Camera MakeCamera() => new GameObject().AddComponent<Camera>();

    public void ListsThoseOnTheScreenByDepth()
    {
        Camera front = MakeCamera(), back = MakeCamera(), offScreen = MakeCamera();
        front.depth = 1;
        offScreen.targetTexture = new RenderTexture(8, 8, 0);
        MakeCamera().enabled = false;
        Assert.Sequence(new[] { back, front }, Camera.allCameras);

        Camera.SetupCurrent(offScreen);
        Assert.That(Camera.current == offScreen && RenderTexture.active == offScreen.targetTexture);
        Camera.SetupCurrent(null);
        Assert.That(!Camera.current && !RenderTexture.active);
    }

    // The screen is 640 x 480; a camera made by a script must not draw it stretched until the screen next changes.
    public void MadeByAScriptTakesTheShapeOfTheScreen()
    {
        Camera camera = MakeCamera();
        Assert.Near(4 / 3f, camera.aspect);
        Assert.Near(Mathf.Sqrt(3) * 3 / 4, camera.projectionMatrix.m00);
    }

    public void KeepsAMatrixOrAnAspectUntilItIsReset()
    {
        Camera camera = MakeCamera();
        camera.projectionMatrix = Matrix4x4.identity;
        camera.fieldOfView = 90;
        camera.aspect = 5;
        camera.pixelRect = new Rect(0, 240, 480, 240);
        Assert.Equal(Matrix4x4.identity, camera.projectionMatrix);
        Assert.Equal(new Rect(0, 0.5f, 0.75f, 0.5f), camera.rect);

        camera.ResetProjectionMatrix();
        Assert.Near(0.2f, camera.projectionMatrix.m00);
        camera.ResetAspect();
        Assert.Near(0.5f, camera.projectionMatrix.m00);
    }

    public void ConvertsBetweenTheWorldAndTheScreen()
    {
        Camera camera = MakeCamera();
        camera.fieldOfView = 90;
        camera.transform.position = new Vector3(0, 0, -10);
        Vector3 world = new Vector3(0, 5, 0), screen = new Vector3(320, 360, 10);
        Assert.Near(screen, camera.WorldToScreenPoint(world), 0.01f);
        Assert.Near(world, camera.ScreenToWorldPoint(screen), 0.01f);
        Assert.Near(world, camera.ViewportToWorldPoint(camera.ScreenToViewportPoint(screen)), 0.01f);
        Assert.Near(new Vector3(0, 1, 2).normalized, camera.ScreenPointToRay(screen).direction, 0.001f);

        Plane[] frustum = GeometryUtility.CalculateFrustumPlanes(camera);
        Assert.That(GeometryUtility.TestPlanesAABB(frustum, new Bounds(new Vector3(0, 10.5f, 0), Vector3.one)));
        Assert.That(!GeometryUtility.TestPlanesAABB(frustum, new Bounds(new Vector3(0, 11.5f, 0), Vector3.one)));
        Assert.That(GeometryUtility.TestPlanesAABB(new Plane[0], new Bounds()));
    }

    public void RefusesWhatItCannotUse()
    {
        Camera camera = MakeCamera();
        float[] distances = Enumerable.Range(0, 32).Select(layer => (float)layer).ToArray();
        camera.layerCullDistances = distances;
        Assert.Throws<NullReferenceException>(() => camera.layerCullDistances = null);
        Assert.Throws<VornaException>(() => camera.layerCullDistances = new float[33],
                                      " Array needs to contain exactly 32 floats for layerCullDistances.");
        Assert.Sequence(distances, camera.layerCullDistances);

        ExpectLog("Cubemap must not be null");
        Assert.That(!camera.RenderToCubemap((Cubemap)null));
    }
}
