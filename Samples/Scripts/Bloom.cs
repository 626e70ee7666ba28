using VornaEngine;

/// An image effect: what is bright bleeds into its surroundings.
[RequireComponent(typeof(Camera))]
public class Bloom : MonoBehaviour {
    const int BrightPass = 0, LightenPass = 1;
    const int Shrinkage = 4;

    public Material bloom, blur;
    public int blurSteps = 4;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderTexture glow = BorrowSmaller(source);
        Graphics.Blit(source, glow, bloom, BrightPass);
        for (int step = 0; step < blurSteps; ++step) {
            RenderTexture blurred = BorrowSmaller(source);
            float reach = step + 0.5f;
            Graphics.BlitMultiTap(glow, blurred, blur, new Vector2(reach, reach), new Vector2(-reach, reach),
                                  new Vector2(reach, -reach), new Vector2(-reach, -reach));
            RenderTexture.ReleaseTemporary(glow);
            glow = blurred;
        }
        Graphics.Blit(source, destination);
        Graphics.Blit(glow, destination, bloom, LightenPass);
        RenderTexture.ReleaseTemporary(glow);
    }

    static RenderTexture BorrowSmaller(Texture source) =>
        RenderTexture.GetTemporary(source.width / Shrinkage + 1, source.height / Shrinkage + 1, 0);
}
