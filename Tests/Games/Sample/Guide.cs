using System.Linq;
using VornaEngine;

/// Tells the test which keys lead to the nearest crystal, and stops time until they are down. Every frame is a step of
/// the same length, so the walk does not depend on how fast either side runs.
public class Guide : MonoBehaviour {
    const int StepsPerSecond = 8;
    /// More than half a step, and less than a crystal's reach.
    const float CloseEnough = 0.8f;

    string asked = "";
    bool isWinMovieSeen;

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        Time.captureFramerate = StepsPerSecond;
        Application.RegisterLogCallback((message, trace, type) => {
            if (type != LogType.Log)
                Debug.Log("Guide: trouble");
        });
    }

    void LateUpdate()
    {
        var wizard = GameObject.Find("Wizard").GetComponent<Wizard>();
        Vector3 way = FindObjectsOfType(typeof(Crystal))
                          .Select(crystal => ((Crystal)crystal).transform.position - wizard.transform.position)
                          .OrderBy(offset => offset.sqrMagnitude)
                          .FirstOrDefault();

        string wanted = wizard.isCheering ? WatchWinMovie() : NameKeys(way.x, way.z);
        if (wanted != asked)
            Debug.Log("Guide: " + (asked = wanted));
        string held = NameKeys(Input.GetAxisRaw("Horizontal"), Input.GetAxisRaw("Vertical"));
        Time.timeScale = wizard.isCheering || held == wanted ? 1 : 0;
    }

    /// "won", then "watched" once the win screen's movie has played to its end.
    string WatchWinMovie()
    {
        MovieTexture movie = GameObject.Find("Level").GetComponent<Level>().winMovie;
        isWinMovieSeen |= movie.isPlaying;
        return isWinMovieSeen && !movie.isPlaying ? "watched" : "won";
    }

    static string NameKeys(float x, float z) => NameKey(x, "Left ", "Right ") + NameKey(z, "Down ", "Up ");

    static string NameKey(float offset, string negative, string positive) =>
        Mathf.Abs(offset) < CloseEnough ? "" : offset < 0 ? negative : positive;
}
