using VornaEngine;

/// One label that stays the same in every frame, and one shown only in the first frames.
public class Labels : MonoBehaviour {
    void OnGUI()
    {
        GUI.Label(new Rect(10, 10, 200, 20), "Unchanged");
        if (Time.frameCount < 3)
            GUI.Label(new Rect(10, 40, 200, 20), "Brief");
    }
}
