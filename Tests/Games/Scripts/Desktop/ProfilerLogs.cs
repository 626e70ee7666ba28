using System;
using System.Collections;
using System.IO;
using VornaEngine;

public class ProfiledWorker : MonoBehaviour {
    void Update()
    {
        for (int i = 0; i < 2; ++i) {
            Profiler.BeginSample("Worker.Plan");
            Profiler.EndSample();
        }
    }

    public IEnumerator Walk()
    {
        while (true)
            yield return null;
    }
}

public class ProfilerLogs : GameTest {
    const string kTextured = @"Shader ""Test/Textured"" {
        Properties { _MainTex ("""", 2D) = ""white"" {} }
        SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }";

    static GameObject MakeScene()
    {
        var scene = new GameObject("Scene");
        var camera = new GameObject("Camera").AddComponent<Camera>();
        camera.transform.parent = scene.transform;
        camera.transform.position = new Vector3(0, 0, -3);
        var texture = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        texture.Apply();
        var material = new Material(kTextured);
        material.SetTexture("_MainTex", texture);
        var wall = new GameObject("Wall");
        wall.transform.parent = scene.transform;
        wall.AddComponent<MeshFilter>().mesh = new Mesh {
            vertices = new[] { new Vector3(-1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) },
            uv = new[] { Vector2.zero, Vector2.up, Vector2.one },
            triangles = new[] { 0, 1, 2 },
        };
        wall.AddComponent<MeshRenderer>().material = material;
        return scene;
    }

    /// The largest of the numbers that follow the label, over all frames.
    static int ReadLargestCount(string log, string label)
    {
        int largest = -1;
        for (int start = log.IndexOf(label, StringComparison.Ordinal); start >= 0;
             start = log.IndexOf(label, start, StringComparison.Ordinal)) {
            start += label.Length;
            int end = start;
            while (end < log.Length && char.IsDigit(log[end]))
                ++end;
            largest = Math.Max(largest, int.Parse(log.Substring(start, end - start)));
        }
        return largest;
    }

    /// The calls column of the first row whose sample name begins so.
    static string ReadCalls(string[] lines, string name)
    {
        foreach (string line in lines) {
            if (!line.TrimStart().StartsWith(name, StringComparison.Ordinal))
                continue;
            string[] columns = line.Substring(70).Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            return columns[2];
        }
        throw new Exception("no row for " + name);
    }

    public IEnumerator AnEnabledProfilerLogsEachFramesSamplesAndWhatItDrew()
    {
        string path = Path.Combine(Application.dataPath, "profile.log");
        Profiler.logFile = path;
        Profiler.enabled = true;
        Assert.That(Profiler.enabled);
        Assert.Equal(path, Profiler.logFile);

        // Made a frame later, so that its texture is first bound in a recorded frame.
        yield return null;
        GameObject scene = MakeScene();
        var worker = scene.AddComponent<ProfiledWorker>();
        worker.StartCoroutine(worker.Walk());
        for (int i = 0; i < 4; ++i)
            yield return null;
        Profiler.enabled = false;
        Profiler.logFile = "";
        Assert.Equal("", Profiler.logFile);
        Destroy(scene);

        string log = File.ReadAllText(path);
        string[] lines = log.Split('\n');
        Assert.That(log.StartsWith("\n -- Frame ", StringComparison.Ordinal), log);
        Assert.Equal("1", ReadCalls(lines, "ProfiledWorker.Update()"));
        Assert.Equal("2", ReadCalls(lines, "Worker.Plan"));
        Assert.Equal("1", ReadCalls(lines, "Coroutine ProfiledWorker: "));
        Assert.That(ReadLargestCount(log, "\nDraw Calls: ") >= 1, log);
        Assert.That(ReadLargestCount(log, "\nTextures: ") >= 1, log);
        Assert.That(ReadLargestCount(log, "\nMeshes: ") >= 1, log);
        Assert.That(ReadLargestCount(log, "\nUsed Textures: ") >= 1, log);
    }
}
