using VornaEngine;

/// A line of text on the screen in the default font. Its position runs from 0 to 1 across the screen.
public class Label : MonoBehaviour {
    /// Line height of the default font in its own pixels, and the screen share of one of them at scale 1.
    const float FontLineHeight = 16;
    const float ShareOfFontUnit = 0.05f * 0.1f;

    public string text = "";
    /// As a share of the screen's height.
    public float size;
    /// 0 puts the left end at the position, and 1 the right end.
    public float alignment;

    GUIText label;

    void Awake()
    {
        label = guiText;
        if (alignment < 0.25f) {
            label.anchor = TextAnchor.MiddleLeft;
            label.alignment = TextAlignment.Left;
        } else if (alignment > 0.75f) {
            label.anchor = TextAnchor.MiddleRight;
            label.alignment = TextAlignment.Right;
        } else {
            label.anchor = TextAnchor.MiddleCenter;
            label.alignment = TextAlignment.Center;
        }
    }

    void LateUpdate()
    {
        label.text = text;
        // The text scales with both sides of the screen: the width undoes its share of the stretch.
        float scale = size / (ShareOfFontUnit * FontLineHeight);
        transform.localScale = new Vector3(scale * Screen.height / Screen.width, scale, 1);
    }
}
