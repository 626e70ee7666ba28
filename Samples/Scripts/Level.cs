using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// The rules: gather every crystal to reach the next level. The clock runs from the first step to the last crystal.
public class Level : MonoBehaviour {
    const string BestTimeKey = "BestTime";

    /// A streamed level has no name in the build settings.
    public string levelName;
    /// Rings over the sea, which is the clip of the level's own source.
    public AudioClip chime;
    public Crystal crystalPrefab;
    public int crystalCount;
    /// After the last level, the first.
    public string nextLevel;
    /// The web data archive beside the game that brings the next level, if it is not built in.
    public string nextArchive;
    public bool isLastLevel;
    public Wizard wizard;
    public Label score, clock, headline, hint;
    public GUITexture curtain;
    /// Shown above the win window, its sound through the fanfare.
    public GUITexture winScreen;
    public MovieTexture winMovie;
    public AudioSource fanfare;

    /// Static fields outlast a level.
    static float seconds;
    /// Their files stay open for the next visit.
    static readonly Dictionary<string, AssetBundle> islands = new Dictionary<string, AssetBundle>();
    int gathered;
    readonly List<Crystal> crystals = new List<Crystal>();
    string winTitle, winText;
    bool isWinShown, isPlayAgainChosen;

    IEnumerator Start()
    {
        ScatterCrystals();
        Debug.Log("Playing " + levelName);
        Announce(levelName, "Gather the crystals with the arrow keys");
        yield return StartCoroutine(FadeCurtain(1, 0));

        while (!wizard.hasMoved)
            yield return null;
        Announce("", "");
        for (; gathered < crystalCount; seconds += Time.deltaTime)
            yield return null;

        if (isLastLevel)
            yield return StartCoroutine(Win());
        yield return StartCoroutine(FadeCurtain(0, 1));
        if (!string.IsNullOrEmpty(nextArchive) && !islands.ContainsKey(nextArchive))
            yield return StartCoroutine(FetchIsland());
        yield return Application.LoadLevelAsync(nextLevel);
    }

    /// The next island, from its archive beside the game.
    IEnumerator FetchIsland()
    {
        var download = new WWW("file://" + Application.dataPath + "/../" + nextArchive);
        yield return download;
        if (download.error != null) {
            Debug.LogError("The next island cannot be fetched: " + download.error);
            yield break;
        }
        islands[nextArchive] = download.assetBundle;
        Debug.Log("Fetched " + nextArchive);
    }

    void Update()
    {
        score.text = $"* {gathered}/{crystalCount}";
        clock.text = Format(seconds);
        if (Input.GetKeyDown(KeyCode.Escape))
            Application.Quit();
    }

    /// Like the seeds of a sunflower, which never crowd each other.
    void ScatterCrystals()
    {
        const float goldenAngle = 137.5f, reach = 9.5f;
        for (int i = 1; i <= crystalCount; ++i) {
            Quaternion turn = Quaternion.Euler(0, i * goldenAngle + 90, 0);
            Vector3 place = turn * Vector3.forward * reach * Mathf.Sqrt((float)i / crystalCount);
            Crystal crystal = Instantiate(crystalPrefab, place, turn);
            crystal.seeker = wizard.transform;
            int index = crystals.Count;
            crystals.Add(crystal);
            crystal.Gathered += () => {
                ++gathered;
                audio.PlayOneShot(chime);
                var multiplayer = GetComponent<Multiplayer>();
                if (multiplayer != null && !crystal.isTakenElsewhere)
                    multiplayer.Taken(index);
            };
        }
    }

    /// Another player took the crystal: it goes here too, and counts for both.
    public void TakeElsewhere(int index)
    {
        if (index >= 0 && index < crystals.Count && crystals[index] != null)
            crystals[index].Vanish();
    }

    IEnumerator Win()
    {
        float best = Mathf.Min(seconds, PlayerPrefs.GetFloat(BestTimeKey, seconds));
        PlayerPrefs.SetFloat(BestTimeKey, best);
        Debug.Log($"Won in {Format(seconds)}, best time {Format(best)}");
        winTitle = best == seconds ? "New record!" : "You win!";
        winText = $"Best time {Format(best)}";
        isWinShown = true;
        wizard.isCheering = true;
        winScreen.enabled = true;
        fanfare.Play();
        winMovie.Play();

        while (!isPlayAgainChosen && !Input.GetButtonDown("Jump"))
            yield return null;
        isWinShown = isPlayAgainChosen = false;
        winMovie.Stop();
        fanfare.Stop();
        winScreen.enabled = false;
        seconds = 0;
    }

    void OnGUI()
    {
        if (!isWinShown)
            return;
        const float width = 240, height = 130;
        var place = new Rect((Screen.width - width) / 2, (Screen.height - height) / 2, width, height);
        GUI.Window(0, place, DrawWinWindow, winTitle);
    }

    void DrawWinWindow(int id)
    {
        GUI.Label(new Rect(20, 30, 200, 24), winText);
        GUI.Label(new Rect(20, 52, 200, 24), "Space plays again, too");
        if (GUI.Button(new Rect(60, 84, 120, 30), "Play again"))
            isPlayAgainChosen = true;
    }

    IEnumerator FadeCurtain(float from, float to)
    {
        const float duration = 0.6f;
        curtain.enabled = true;
        for (float time = 0; time < duration; time += Time.deltaTime) {
            SetCurtain(Mathf.SmoothStep(from, to, time / duration));
            yield return null;
        }
        SetCurtain(to);
        curtain.enabled = to > 0;
    }

    // The colour of a screen texture is doubled.
    void SetCurtain(float opacity) => curtain.color = new Color(0, 0, 0, opacity / 2);

    void Announce(string large, string small)
    {
        headline.text = large;
        hint.text = small;
    }

    static string Format(float time) => $"{(int)time}.{(int)(time * 10) % 10}";
}
