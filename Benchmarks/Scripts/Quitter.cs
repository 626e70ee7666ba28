using VornaEngine;

/// Quits the game in its first frame.
public class Quitter : MonoBehaviour {
    void Update() => Application.Quit();
}
