using System.Collections;
using System.Linq;
using VornaEngine;

/// Each of the levels "Cave" and "Hill" holds a game object of its name.
public class LoadsLevels : GameTest {
    Material m_Material;

    IEnumerator Expect(string level, string gameObjects)
    {
        while (Application.isLoadingLevel)
            yield return null;
        Assert.Equal(level, Application.loadedLevelName);
        var names = FindObjectsOfType(typeof(GameObject)).Where(found => found != gameObject).Select(found => found.name);
        Assert.Equal(gameObjects, string.Join(" ", names.OrderBy(name => name)));
        Assert.That(m_Material && m_Material.shader.name == "Plain", "A script's material is gone");
    }

    public IEnumerator ReplacesByIndex()
    {
        m_Material = new Material("Shader \"Plain\" { SubShader { Pass {} } }");
        Application.DontDestroyOnLoad(new GameObject("Kept"));
        new GameObject("Passing");
        Application.LoadLevel(1);
        return Expect("Cave", "Cave Kept");
    }

    public IEnumerator AddsByName()
    {
        Application.LoadLevelAdditive("Hill");
        return Expect("Cave", "Cave Hill Kept");
    }

    public IEnumerator ReplacesByName()
    {
        Application.LoadLevel("hill");
        return Expect("Hill", "Hill Kept");
    }

    public IEnumerator AddsByIndex()
    {
        Application.LoadLevelAdditive(2);
        return Expect("Hill", "Hill Hill Kept");
    }

    public IEnumerator ReplacesInTheBackground()
    {
        Assert.That(!Application.LoadLevelAsync("Cave").isDone);
        return Expect("Cave", "Cave Kept");
    }

    public IEnumerator AddsInTheBackground()
    {
        Application.LoadLevelAdditiveAsync(2);
        return Expect("Cave", "Cave Hill Kept");
    }

    public IEnumerator StaysWhenThereIsNoSuchLevel()
    {
        Assert.That(Application.CanStreamedLevelBeLoaded("Hill") && !Application.CanStreamedLevelBeLoaded("Moon"));
        foreach (int index in new[] { -1, Application.levelCount, int.MaxValue }) {
            Assert.Equal(0, Application.GetStreamProgressForLevel(index));
            ExpectLog($"Level {index} couldn't be loaded because it is not added");
            Application.LoadLevel(index);
            ExpectLog($"Level {index} couldn't be loaded because it has not been added");
            Assert.That(Application.LoadLevelAsync(index) == null);
        }
        return Expect("Cave", "Cave Hill Kept");
    }
}
