using VornaEngine;

/// Lets the bumps of a material drift.
public class Waves : MonoBehaviour {
    public Vector2 drift = new Vector2(0.01f, 0.025f);

    void Update()
    {
        renderer.material.SetTextureOffset("_BumpMap", drift * Time.time);
    }
}
