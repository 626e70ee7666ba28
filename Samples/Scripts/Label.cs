using System.Collections.Generic;
using VornaEngine;

/// A line of text on the screen, as a screen texture for each letter. Its position runs from 0 to 1 across the screen.
public class Label : MonoBehaviour {
    /// The distance between letters, as a share of their height.
    const float Spacing = 0.6f;

    public string text = "";
    /// As a share of the screen's height.
    public float size;
    /// 0 puts the left end at the position, and 1 the right end.
    public float alignment;

    readonly List<GUITexture> letters = new List<GUITexture>();

    void LateUpdate()
    {
        while (letters.Count < text.Length)
            letters.Add(CreateLetter());

        float height = size * Screen.height;
        for (int i = 0; i < letters.Count; ++i) {
            float middle = (i + 0.5f - alignment * text.Length) * Spacing * height;
            letters[i].texture = i < text.Length ? Resources.Load<Texture2D>("Font/" + text[i]) : null;
            letters[i].pixelInset = new Rect(middle - height / 2, -height / 2, height, height);
        }
    }

    GUITexture CreateLetter()
    {
        var letter = new GameObject("Letter");
        letter.transform.position = transform.position;
        letter.transform.localScale = Vector3.zero;
        return letter.AddComponent<GUITexture>();
    }
}
